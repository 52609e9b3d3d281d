#include "MenuWindow.h"

#include "EntryArgumentsFor.h"

#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace host
{

namespace
{

struct Program {
    const char *suiteName;
    const char *caption;
};

constexpr Program kPrograms[] = {
    {"ZOrvalt.dll", "ZOrvalt - Exportación de movimientos"},
};

} // namespace

MenuWindow::MenuWindow(MenuOptions options, db::HostSession session, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options)), m_session(std::move(session)),
      m_programs(new QListWidget)
{
    setObjectName(QStringLiteral("FrmMenu"));
    setWindowTitle(QStringLiteral("Lurien - Menú"));
    m_programs->setObjectName(QStringLiteral("LstProgramas"));
    for (const Program &program : kPrograms) {
        auto *item = new QListWidgetItem(QString::fromUtf8(program.caption), m_programs);
        item->setData(Qt::UserRole, QString::fromLatin1(program.suiteName));
    }
    m_programs->setCurrentRow(0);

    auto *open = new QPushButton(QStringLiteral("&Abrir"));
    open->setObjectName(QStringLiteral("BtnAbrir"));
    connect(open, &QPushButton::clicked, this, &MenuWindow::openSelected);
    connect(m_programs, &QListWidget::itemActivated, this, &MenuWindow::openSelected);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(m_programs);
    layout->addWidget(open);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Usuario: %1   Servidor: %2")
                                 .arg(m_session.user, m_options.server.isEmpty()
                                                          ? QStringLiteral("(local)")
                                                          : m_options.server));
    resize(360, 240);
}

ModuleFrame *MenuWindow::openProgram()
{
    if (m_frame) {
        m_frame->raise();
        m_frame->activateWindow();
        return m_frame;
    }
    const QListWidgetItem *item = m_programs->currentItem();
    if (!item)
        return nullptr;
    auto frame = std::make_unique<ModuleFrame>(item->data(Qt::UserRole).toString(), this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(item->text());
    frame->open(entryArgumentsFor(m_options, m_session));
    frame->show();
    m_frame = frame.release();
    return m_frame;
}

void MenuWindow::openSelected()
{
    try {
        openProgram();
    } catch (const std::exception &error) {
        ui::messageBox(ui::exceptionMessage(error), ui::MessageKind::Error, ui::MessageButton::Ok,
                       windowTitle());
    }
}

void MenuWindow::closeEvent(QCloseEvent *event)
{
    if (m_frame)
        m_frame->close();
    QMainWindow::closeEvent(event);
}

} // namespace host
