#pragma once
// The menu's main window: the programs the user can open, the frame the open
// program runs in, and a status bar with the user, the server and what is
// open. It stays for the whole session; a program is opened, closed and
// opened again in the same frame, and closing the menu unloads it.

#include "MenuOptions.h"
#include "ModuleFrame.h"

#include "wire/RemoteHostLogin.h"

#include <QMainWindow>

class QLabel;
class QListWidget;
class QPushButton;

namespace host
{

class MenuWindow : public QMainWindow
{
    Q_OBJECT

public:
    MenuWindow(MenuOptions options, wire::HostSession session, QWidget *parent = nullptr);

    // Opens the selected program in the frame; with a program open the frame
    // is left as it is. The library's and the program's errors leave here.
    ModuleFrame *openProgram();
    // Selects the program of `suiteName` (case ignored) in the list and opens
    // it as the user's "Abrir" does: an error is shown, not raised. False
    // when the list holds no such program.
    bool openAtStart(const QString &suiteName);
    // Unloads the open program, if any.
    void closeProgram();
    ModuleFrame *programFrame() const { return m_frame; }

protected:
    // The program is unloaded before the menu goes.
    void closeEvent(QCloseEvent *event) override;

private:
    void openSelected();
    // Buttons and status follow whether a program is loaded.
    void showState();

    MenuOptions m_options;
    wire::HostSession m_session;
    QListWidget *m_programs;
    QPushButton *m_open;
    QPushButton *m_close;
    ModuleFrame *m_frame;
    QLabel *m_state;
};

} // namespace host
