#pragma once
// The application object of a loaded module. The host owns the one
// QApplication of the process; each module creates one ui::Application that
// carries what the module keeps per application: its title, the 16-bit tag
// (the current company), the help file, the hint and exception handlers, the
// forms and data modules it owns, the numbered cursors, and the notices sent
// when a modal showing begins and ends.

#include "ui/UiExport.h"

#include <QCursor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace ui
{

// Cursor numbers with a fixed meaning; numbers above zero are the
// application's own (see Application::setCursor).
namespace Cursor
{
constexpr int Default = 0;
constexpr int None = -1;
constexpr int Arrow = -2;
constexpr int Cross = -3;
constexpr int IBeam = -4;
constexpr int SizeNESW = -6;
constexpr int SizeNS = -7;
constexpr int SizeNWSE = -8;
constexpr int SizeWE = -9;
constexpr int UpArrow = -10;
constexpr int HourGlass = -11;
constexpr int Drag = -12;
constexpr int NoDrop = -13;
constexpr int HSplit = -14;
constexpr int VSplit = -15;
constexpr int MultiDrag = -16;
constexpr int SqlWait = -17;
constexpr int No = -18;
constexpr int AppStart = -19;
constexpr int Help = -20;
constexpr int HandPoint = -21;
constexpr int SizeAll = -22;
} // namespace Cursor

class LURIEN_UI_EXPORT Application : public QObject
{
    Q_OBJECT
public:
    using HintHandler = std::function<void()>;
    using ExceptionHandler = std::function<void(const std::exception &)>;
    using HelpHandler = std::function<bool(const QString &helpFile, int context)>;

    // Also puts Qt's own texts in Spanish (see ui/QtTranslations.h).
    explicit Application(QObject *parent = nullptr);
    // Frees the forms and data modules still owned, newest first.
    ~Application() override;

    // The application that a widget or object belongs to: the one owning the
    // object or one of its parents, else the most recently created one still
    // alive (nullptr when there is none).
    static Application *forObject(const QObject *object);
    static Application *current();

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    qint16 tag() const { return m_tag; }
    void setTag(qint16 tag) { m_tag = tag; }

    // Help: the file and showing its contents for a context. Without a help
    // handler the file is opened with the desktop's associated program.
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    void setHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }
    // False when there is no help file or it could not be shown.
    bool showHelp(int context);

    // The hint of the control under the mouse (its status tip, else its tool
    // tip, else its parent's). The hint handler runs whenever the text changes.
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    void setOnHint(HintHandler handler) { m_onHint = std::move(handler); }

    // Errors that reached an event handler. The handler when one is set, else
    // an error box captioned with the title. The silent error (rtl::Abort) is
    // dropped. An error raised by the handler itself is shown in the error box;
    // nothing escapes from here.
    void setOnException(ExceptionHandler handler) { m_onException = std::move(handler); }
    bool hasExceptionHandler() const { return bool(m_onException); }
    void handleException(const std::exception &error) noexcept;
    // The plain error box.
    void showException(const std::exception &error) noexcept;

    // Asks the host's event loop to quit (the request is posted, so the caller
    // goes on to its end).
    void terminate();
    bool terminated() const { return m_terminated; }

    // Lets the event loop handle what is pending (repaints, clicks).
    static void processMessages();

    // Forms and data modules owned by the application. The first form created
    // is the main form. free() deletes one at once; whatever is left is freed
    // by the destructor, newest first.
    template <typename T, typename... Args> T *createForm(Args &&...args)
    {
        T *form = new T(std::forward<Args>(args)...);
        adoptForm(form);
        return form;
    }
    template <typename T, typename... Args> T *createDataModule(Args &&...args)
    {
        T *module = new T(std::forward<Args>(args)...);
        adopt(module);
        return module;
    }
    void adoptForm(QWidget *form);
    void adopt(QObject *object);
    void free(QObject *object);
    QWidget *mainForm() const;
    // What the application owns, in the order it was created.
    QList<QObject *> components() const;

    // Numbered cursors: the application's own numbers (above zero) and the
    // fixed ones of ui::Cursor. An unknown number gives the arrow.
    void setCursor(int number, const QCursor &cursor);
    QCursor cursor(int number) const;
    // The cursor shown over the whole application; Cursor::Default gives the
    // controls' own cursors back.
    void setScreenCursor(int number);
    int screenCursor() const { return m_screenCursor; }

    // Whether the process-wide format settings follow the system's.
    void setUpdateFormatSettings(bool update);
    bool updateFormatSettings() const;

    // The running program and the module's library file.
    static QString exeName();
    QString moduleFileName() const;
    void setModuleFileName(const QString &fileName) { m_moduleFileName = fileName; }
    // The file of the executable or shared library holding an address, for
    // example that of one of the module's functions.
    static QString fileNameContaining(const void *address);

    // Sent by ui::execModal around every modal showing.
    void notifyModalBegin();
    void notifyModalEnd();

signals:
    void modalBegin();
    void modalEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_title;
    qint16 m_tag = 0;
    QString m_helpFile;
    HelpHandler m_helpHandler;
    QString m_hint;
    HintHandler m_onHint;
    ExceptionHandler m_onException;
    bool m_terminated = false;
    QList<QPointer<QObject>> m_components;
    QPointer<QWidget> m_mainForm;
    QMap<int, QCursor> m_cursors;
    int m_screenCursor = Cursor::Default;
    QString m_moduleFileName;
};

} // namespace ui
