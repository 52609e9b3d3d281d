/*
 * Tracks the live application objects and gives each one its components, error handling, hints,
 * help and cursors. adopt() marks an object with a dynamic property, and owningApplication()
 * climbs the parents to find that mark; forObject() and the event filter both depend on this walk.
 * An error passed to handleException() goes to the installed handler, or to the error box when
 * there is none. The destructor deletes the adopted components before it leaves the live list, so
 * code run by their destructors can still find its application.
 */
#include "ui/Application.h"

#include "ErrorBox.h"
#include "ui/Desktop.h"
#include "ui/Guard.h"
#include "ui/QtTranslations.h"

#include "rtl/FormatSettings.h"
#include "rtl/OsInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <dlfcn.h>

#include <utility>

namespace ui
{

namespace
{

// The dynamic property that marks an object owned by an application.
constexpr char kOwnerProperty[] = "_lurien_application";

// Kept in creation order, newest last, which current() relies on. A local static is built on the
// first call, so an application created during static initialisation also finds the list ready.
QList<Application *> &liveApplications()
{
    static QList<Application *> live;
    return live;
}

// A button on an adopted form carries no mark itself; the walk reaches the form and returns the
// form's application. The mark may outlive its application, so the pointer is looked up in the
// live list before it is returned, and a stale one just lets the walk go on.
Application *owningApplication(const QObject *object)
{
    for (; object != nullptr; object = object->parent()) {
        const QVariant owner = object->property(kOwnerProperty);
        if (!owner.isValid())
            continue;
        auto *app = static_cast<Application *>(owner.value<QObject *>());
        if (liveApplications().contains(app))
            return app;
    }
    return nullptr;
}

// The hint a control shows: its status tip, else its tool tip, else its
// parent's, up to its window.
QString hintOf(const QWidget *widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (!widget->statusTip().isEmpty())
            return widget->statusTip();
        if (!widget->toolTip().isEmpty())
            return widget->toolTip();
        // Stops at the window, so a dialog without a hint does not show the one of the window that
        // parents it.
        if (widget->isWindow())
            break;
    }
    return QString();
}

// False under a plain QCoreApplication or none at all, where the override cursor calls must not be
// made.
bool guiApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Any number without a case gives the arrow.
Qt::CursorShape standardCursorShape(int number)
{
    switch (number) {
    case Cursor::None:
        return Qt::BlankCursor;
    case Cursor::Cross:
        return Qt::CrossCursor;
    case Cursor::IBeam:
        return Qt::IBeamCursor;
    // Qt names diagonals by their slope: BDiag runs like a slash (NE-SW), FDiag like a backslash
    // (NW-SE).
    case Cursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case Cursor::SizeNS:
        return Qt::SizeVerCursor;
    case Cursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case Cursor::SizeWE:
        return Qt::SizeHorCursor;
    case Cursor::UpArrow:
        return Qt::UpArrowCursor;
    case Cursor::HourGlass:
    case Cursor::SqlWait:
        return Qt::WaitCursor;
    case Cursor::Drag:
    case Cursor::MultiDrag:
        return Qt::DragMoveCursor;
    case Cursor::NoDrop:
    case Cursor::No:
        return Qt::ForbiddenCursor;
    case Cursor::HSplit:
        return Qt::SplitHCursor;
    case Cursor::VSplit:
        return Qt::SplitVCursor;
    case Cursor::AppStart:
        return Qt::BusyCursor;
    case Cursor::Help:
        return Qt::WhatsThisCursor;
    case Cursor::HandPoint:
        return Qt::PointingHandCursor;
    case Cursor::SizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

Application::Application(QObject *parent) : QObject(parent)
{
    liveApplications().append(this);
    // Filtering on the Qt application lets eventFilter() see the widgets' events without touching
    // each widget. Created before the Qt application, this object gets no filter and follows no
    // hints.
    if (QCoreApplication *qt = QCoreApplication::instance())
        qt->installEventFilter(this);
    // The module's windows speak Spanish, Qt's dialogs included.
    installSpanishQtTexts();
}

Application::~Application()
{
    // Newest first; a component may delete others as it goes, hence the copy.
    const QList<QPointer<QObject>> owned = std::exchange(m_components, {});
    // A component already deleted by another one reads as null here, and deleting null does
    // nothing.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete it->data();
    // Takes back the override setScreenCursor() pushed; otherwise it would stay on Qt's stack
    // after this object is gone.
    if (m_screenCursor != Cursor::Default && guiApplication())
        QApplication::restoreOverrideCursor();
    liveApplications().removeAll(this);
}

Application *Application::forObject(const QObject *object)
{
    if (Application *owner = owningApplication(object))
        return owner;
    return current();
}

// Once the newest application is destroyed, the one created before it becomes current again.
Application *Application::current()
{
    return liveApplications().isEmpty() ? nullptr : liveApplications().last();
}

bool Application::showHelp(int context)
{
    if (m_helpFile.isEmpty())
        return false;
    // Only the handler receives the context number; the desktop just opens the file.
    if (m_helpHandler)
        return m_helpHandler(m_helpFile, context);
    return openWithDesktop(m_helpFile);
}

void Application::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    // Stored before the handler runs, so a handler that reads the hint finds the new one. The
    // guard matters because eventFilter() calls this from inside Qt's event delivery.
    m_hint = hint;
    if (m_onHint)
        runGuarded(this, m_onHint);
}

// Being noexcept, this must let nothing out: an error raised by the handler itself is shown in the
// box, unless it is a silent one.
void Application::handleException(const std::exception &error) noexcept
{
    if (detail::isSilentError(error))
        return;
    if (!m_onException) {
        showException(error);
        return;
    }
    try {
        m_onException(error);
    } catch (const std::exception &handlerError) {
        if (!detail::isSilentError(handlerError))
            showException(handlerError);
    } catch (...) {
        qWarning("ui: the exception handler raised an unknown error");
    }
}

void Application::showException(const std::exception &error) noexcept
{
    detail::showErrorBox(error, m_title);
}

void Application::terminate()
{
    m_terminated = true;
    // Queued, so the running handler finishes first, and a call made before the event loop starts
    // still ends it.
    if (QCoreApplication *qt = QCoreApplication::instance())
        QMetaObject::invokeMethod(qt, "quit", Qt::QueuedConnection);
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::adoptForm(QWidget *form)
{
    adopt(form);
    // The first form adopted becomes the main one; later forms leave it alone while it exists.
    if (m_mainForm.isNull())
        m_mainForm = form;
}

void Application::adopt(QObject *object)
{
    if (object == nullptr || m_components.contains(object))
        return;
    // Stored as QObject *, the exact type owningApplication() reads back; both sides must change
    // together.
    object->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_components.append(object);
}

void Application::free(QObject *object)
{
    if (object == nullptr)
        return;
    // Taken off the list first, so components() called during the deletion does not return a
    // half-destroyed object.
    m_components.removeAll(object);
    delete object;
}

QWidget *Application::mainForm() const
{
    return m_mainForm.data();
}

QList<QObject *> Application::components() const
{
    QList<QObject *> alive;
    for (const QPointer<QObject> &component : m_components)
        if (component)
            alive.append(component.data());
    return alive;
}

void Application::setCursor(int number, const QCursor &cursor)
{
    m_cursors.insert(number, cursor);
}

QCursor Application::cursor(int number) const
{
    const auto own = m_cursors.constFind(number);
    if (own != m_cursors.constEnd())
        return *own;
    return QCursor(standardCursorShape(number));
}

// Qt stacks override cursors, and this keeps at most one entry there. Default to HourGlass pushes,
// HourGlass to SqlWait replaces, and back to Default pops. Skipping an unchanged number keeps
// pushes and pops paired.
void Application::setScreenCursor(int number)
{
    if (!guiApplication() || number == m_screenCursor)
        return;
    if (number == Cursor::Default)
        QApplication::restoreOverrideCursor();
    else if (m_screenCursor == Cursor::Default)
        QApplication::setOverrideCursor(cursor(number));
    else
        QApplication::changeOverrideCursor(cursor(number));
    m_screenCursor = number;
}

void Application::setUpdateFormatSettings(bool update)
{
    rtl::setFormatsFollowSystem(update);
}

bool Application::updateFormatSettings() const
{
    return rtl::formatsFollowSystem();
}

QString Application::exeName()
{
    return rtl::exeName();
}

QString Application::moduleFileName() const
{
    return m_moduleFileName.isEmpty() ? exeName() : m_moduleFileName;
}

QString Application::fileNameContaining(const void *address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return QString();
    // The loader may report a relative path, which is resolved against the current folder at the
    // time of the call.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

void Application::notifyModalBegin()
{
    emit modalBegin();
}

void Application::notifyModalEnd()
{
    emit modalEnd();
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Each live application filters the same events, so the owner test leaves a widget to its own
    // one.
    if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType() &&
        owningApplication(watched) == this) {
        auto *widget = static_cast<QWidget *>(watched);
        // Leaving a control keeps its hint until another is entered; only leaving the window
        // clears it.
        if (type == QEvent::Enter)
            setHint(hintOf(widget));
        else if (widget->isWindow())
            setHint(QString());
    }
    // The event is passed on, so watching for hints never swallows it.
    return QObject::eventFilter(watched, event);
}

} // namespace ui
