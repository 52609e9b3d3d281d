#pragma once
// The menu's main window: the programs the user can open and the frame of
// the one that is open.

#include "MenuOptions.h"
#include "ModuleFrame.h"

#include "db/RemoteHostLogin.h"

#include <QMainWindow>
#include <QPointer>

class QListWidget;

namespace host
{

class MenuWindow : public QMainWindow
{
    Q_OBJECT

public:
    MenuWindow(MenuOptions options, db::HostSession session, QWidget *parent = nullptr);

    // Opens the selected program in a new frame, or brings its frame forward
    // when it is open. The library's and the program's errors leave here.
    ModuleFrame *openProgram();
    ModuleFrame *programFrame() const { return m_frame; }

protected:
    // The program is unloaded before the menu goes.
    void closeEvent(QCloseEvent *event) override;

private:
    void openSelected();

    MenuOptions m_options;
    db::HostSession m_session;
    QListWidget *m_programs;
    QPointer<ModuleFrame> m_frame;
};

} // namespace host
