#include "ModuleFrame.h"

#include "rtl/Exception.h"
#include "ui/Guard.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace host
{

ModuleFrame::ModuleFrame(const QString &suiteName, QWidget *parent)
    : QWidget(parent, Qt::Window), m_suiteName(suiteName)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Room for the program's form (674 x 477) and the margins its sizing keeps.
    resize(676, 495);
}

ModuleFrame::~ModuleFrame()
{
    unloadProgram(false);
}

void ModuleFrame::open(const EntryArguments &arguments)
{
    if (m_library)
        return;
    m_library = std::make_unique<ModuleLibrary>(m_suiteName);
    m_libraryFile = m_library->fileName();
    try {
        embed(m_library->load(arguments));
    } catch (...) {
        unloadProgram(false);
        throw;
    }
    passSizeOn();
}

void ModuleFrame::embed(WId window)
{
    QWidget *programWindow = QWidget::find(window);
    if (!programWindow)
        throw rtl::Exception(
            QStringLiteral("%1 no devolvió una ventana de este proceso").arg(m_suiteName));
    programWindow->setParent(this);
    layout()->addWidget(programWindow);
    programWindow->show();
    m_programWindow = programWindow;
}

void ModuleFrame::passSizeOn()
{
    if (m_library)
        m_library->resize(height(), width());
}

void ModuleFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ui::runGuarded(this, [this] { passSizeOn(); });
}

void ModuleFrame::closeEvent(QCloseEvent *event)
{
    unloadProgram(true);
    QWidget::closeEvent(event);
}

void ModuleFrame::unloadProgram(bool notify) noexcept
{
    if (!m_library)
        return;
    ui::runGuarded(this, [this] { m_library->unload(); });
    // A window the program did not free goes before its code does.
    delete m_programWindow.data();
    m_library->release();
    m_library.reset();
    if (notify)
        emit unloaded();
}

} // namespace host
