#include "ModuleFrame.h"

#include "LaunchText.h"

#include "rtl/Exception.h"
#include "ui/Guard.h"

#include <QEvent>
#include <QResizeEvent>

namespace host
{

ModuleFrame::ModuleFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FraPrograma"));
}

// Repeats the steps of unload() without emitting unloaded(), since receivers may already be going
// away with the frame.
ModuleFrame::~ModuleFrame()
{
    if (m_library) {
        ui::runGuarded(this, [this] { m_library->unload(); });
        release();
    }
}

void ModuleFrame::open(const QString &suiteName, const EntryArguments &arguments)
{
    if (m_library)
        return;
    m_suiteName = suiteName;
    m_library = std::make_unique<ModuleLibrary>(suiteName);
    m_libraryFile = m_library->fileName();
    leaveLaunchText(m_suiteName);
    try {
        embed(m_library->load(arguments));
        followMinimumSize();
        passSizeOn();
    } catch (...) {
        if (m_library) {
            ui::runGuarded(this, [this] { m_library->unload(); });
            release();
        }
        throw;
    }
    emit loaded();
}

void ModuleFrame::embed(WId window)
{
    QWidget *programWindow = QWidget::find(window);
    if (!programWindow)
        throw rtl::Exception(
            QStringLiteral("%1 no devolvió una ventana de este proceso").arg(m_suiteName));
    programWindow->setParent(this);
    programWindow->move(0, 0);
    // Lets eventFilter() notice the window closing by itself.
    programWindow->installEventFilter(this);
    programWindow->show();
    m_programWindow = programWindow;
}

void ModuleFrame::passSizeOn()
{
    if (!m_library)
        return;
    // Height goes first: a frame 676 wide and 495 high calls resize(495, 676).
    m_library->resize(height(), width());
    // The program's form fills the frame up to the maximum size it was given.
    if (m_programWindow)
        m_programWindow->setGeometry(
            QRect(QPoint(0, 0), size().boundedTo(m_programWindow->maximumSize())));
}

void ModuleFrame::followMinimumSize()
{
    setMinimumSize(m_programWindow ? m_programWindow->minimumSize() + QSize(2, 18) : QSize(0, 0));
}

// A child's new minimum size comes as a layout request to the frame.
bool ModuleFrame::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        followMinimumSize();
    return QWidget::event(event);
}

void ModuleFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ui::runGuarded(this, [this] { passSizeOn(); });
}

bool ModuleFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Unloading inside the window's own close would free it under its
    // handler: the frame unloads once the event is done, if the window
    // accepted it.
    if (watched == m_programWindow && event->type() == QEvent::Close && m_library &&
        !m_askingToClose)
        QMetaObject::invokeMethod(this, &ModuleFrame::unloadWhenClosed, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ModuleFrame::unloadWhenClosed() noexcept
{
    if (m_programWindow && m_programWindow->isVisible())
        return;
    unload();
}

bool ModuleFrame::requestUnload()
{
    if (!m_library)
        return true;
    if (m_programWindow && m_programWindow->isVisible()) {
        m_askingToClose = true;
        const bool closed = m_programWindow->close();
        m_askingToClose = false;
        if (!closed)
            return false;
    }
    unload();
    return true;
}

void ModuleFrame::unload() noexcept
{
    if (!m_library)
        return;
    if (m_programWindow)
        m_programWindow->removeEventFilter(this);
    ui::runGuarded(this, [this] { m_library->unload(); });
    release();
    followMinimumSize();
    emit unloaded();
}

// The order matters: window, then library code, then the pointer that isLoaded() reads.
void ModuleFrame::release() noexcept
{
    // A window the program did not free goes before its code does.
    delete m_programWindow.data();
    m_library->release();
    m_library.reset();
}

} // namespace host
