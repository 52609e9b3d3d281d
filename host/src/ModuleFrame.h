#pragma once
// The frame a program of the suite runs in: it loads the program's library,
// calls its entry, embeds the window the entry returns, passes its own size on
// whenever it changes, and when it closes unloads the program and releases
// the library.

#include "ModuleLibrary.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace host
{

class ModuleFrame : public QWidget
{
    Q_OBJECT

public:
    ModuleFrame(const QString &suiteName, QWidget *parent = nullptr);
    // Unloads the program when it is still loaded.
    ~ModuleFrame() override;

    // Loads the library and embeds the program's window. The library's and
    // the program's errors (rtl::Exception) leave here, with the program
    // unloaded and the library released again.
    void open(const EntryArguments &arguments);
    bool isLoaded() const { return m_library != nullptr; }
    // The embedded window of the program; nullptr when there is none.
    QWidget *programWindow() const { return m_programWindow; }
    QString libraryFile() const { return m_libraryFile; }

signals:
    // The program was unloaded and its library released.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void embed(WId window);
    void passSizeOn();
    // notify: tell the listeners (not while the frame itself goes).
    void unloadProgram(bool notify) noexcept;

    QString m_suiteName;
    QString m_libraryFile;
    std::unique_ptr<ModuleLibrary> m_library;
    QPointer<QWidget> m_programWindow;
};

} // namespace host
