#pragma once
// The frame of the menu window a program of the suite runs in: it loads the
// program's library, calls its entry, embeds the window the entry returns at
// its top left corner, passes its own size on (CambiarTamano) whenever it
// changes, keeps at least the size the program's window needs, and on unload
// calls the program's unload and releases the library.
// A frame takes one program at a time, any number of times.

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
    explicit ModuleFrame(QWidget *parent = nullptr);
    // Unloads the program when it is still loaded.
    ~ModuleFrame() override;

    // Loads the library of `suiteName` ("ZOrvalt.dll") and embeds the
    // program's window. The library's and the program's errors
    // (rtl::Exception) leave here, with the program unloaded and the library
    // released again. Nothing happens while a program is loaded.
    void open(const QString &suiteName, const EntryArguments &arguments);
    // Calls the program's unload, frees a window it left, releases the
    // library and emits unloaded(); nothing happens when none is loaded.
    void unload() noexcept;
    // Asks the program's window to close and unloads the program when it
    // does; true when no program is loaded any more. A program in the middle
    // of a run refuses: it stops the run, closes itself when the run has
    // ended, and the frame unloads it then.
    bool requestUnload();

    bool isLoaded() const { return m_library != nullptr; }
    // The embedded window of the program; nullptr when there is none.
    QWidget *programWindow() const { return m_programWindow; }
    QString suiteName() const { return m_suiteName; }
    QString libraryFile() const { return m_libraryFile; }

    // The size of the program's form (674 x 477) with the margins its sizing
    // keeps (18 high, 2 wide).
    QSize sizeHint() const override { return {676, 495}; }

signals:
    void loaded();
    // The program was unloaded and its library released.
    void unloaded();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The program's window closing by itself unloads the program, once the
    // close was accepted.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void embed(WId window);
    // CambiarTamano with the frame's size, then the window placed within it.
    void passSizeOn();
    // The program's minimum size with the margins its sizing keeps.
    void followMinimumSize();
    void release() noexcept;
    void unloadWhenClosed() noexcept;

    QString m_suiteName;
    QString m_libraryFile;
    std::unique_ptr<ModuleLibrary> m_library;
    QPointer<QWidget> m_programWindow;
    bool m_askingToClose = false;
};

} // namespace host
