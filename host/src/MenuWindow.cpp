#include "MenuWindow.h"

#include "EntryArgumentsFor.h"

#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

namespace host
{

namespace
{

// One row of the list. The suite name is what gets loaded and is read as Latin-1; the caption is
// only shown and is read as UTF-8.
struct Program {
    const char *suiteName;
    const char *caption;
};

// A program added here appears in the list and becomes available to openAtStart() with no other
// change in this window.
constexpr Program kPrograms[] = {
    {"ZOrvalt.dll", "ZOrvalt - Exportación de movimientos"},
};

// The label has no parent yet; the status bar takes ownership when it is added.
QLabel *statusLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setContentsMargins(4, 0, 4, 0);
    return label;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

MenuWindow::MenuWindow(MenuOptions options, wire::HostSession session, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options)), m_session(std::move(session)),
      m_programs(new QListWidget),
      m_open(button(QStringLiteral("BtnAbrir"), QStringLiteral("&Abrir"))),
      m_close(button(QStringLiteral("BtnCerrar"), QStringLiteral("&Cerrar"))),
      m_frame(new ModuleFrame), m_state(statusLabel(QStringLiteral("LblEstado"), QString()))
{
    setObjectName(QStringLiteral("FrmMenu"));
    setWindowTitle(QStringLiteral("Lurien - Menú"));

    m_programs->setObjectName(QStringLiteral("LstProgramas"));
    for (const Program &program : kPrograms) {
        auto *item = new QListWidgetItem(QString::fromUtf8(program.caption), m_programs);
        item->setData(Qt::UserRole, QString::fromLatin1(program.suiteName));
        item->setToolTip(QString::fromLatin1(program.suiteName));
    }
    m_programs->setCurrentRow(0);
    m_programs->setTextElideMode(Qt::ElideNone);
    m_programs->setWordWrap(true);

    connect(m_open, &QPushButton::clicked, this, &MenuWindow::openSelected);
    connect(m_programs, &QListWidget::itemActivated, this, &MenuWindow::openSelected);
    connect(m_close, &QPushButton::clicked, this, &MenuWindow::closeProgram);
    connect(m_frame, &ModuleFrame::loaded, this, &MenuWindow::showState);
    connect(m_frame, &ModuleFrame::unloaded, this, &MenuWindow::showState);

    auto *programsPanel = new QWidget;
    programsPanel->setObjectName(QStringLiteral("PnlProgramas"));
    programsPanel->setFixedWidth(190);
    auto *programsLayout = new QVBoxLayout(programsPanel);
    programsLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Pro&gramas"));
    caption->setBuddy(m_programs);
    programsLayout->addWidget(caption);
    programsLayout->addWidget(m_programs, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_close);
    programsLayout->addLayout(buttons);

    // The program's frame sits in a sunken border of its own.
    auto *border = new QFrame;
    border->setFrameShape(QFrame::StyledPanel);
    border->setFrameShadow(QFrame::Sunken);
    auto *borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(1, 1, 1, 1);
    borderLayout->addWidget(m_frame);

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(programsPanel);
    layout->addWidget(border, 1);
    setCentralWidget(central);

    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusLabel(QStringLiteral("LblUsuario"),
                                       QStringLiteral("Usuario: %1").arg(m_session.user)));
    statusBar()->addWidget(statusLabel(
        QStringLiteral("LblServidor"),
        QStringLiteral("Servidor: %1")
            .arg(m_options.server.isEmpty() ? QStringLiteral("(local)") : m_options.server)));
    statusBar()->addWidget(m_state, 1);
    showState();
    resize(sizeHint());
}

// Gives the frame, already loaded or newly loaded, or nullptr when no row is current.
ModuleFrame *MenuWindow::openProgram()
{
    if (m_frame->isLoaded())
        return m_frame;
    const QListWidgetItem *item = m_programs->currentItem();
    if (!item)
        return nullptr;
    m_frame->open(item->data(Qt::UserRole).toString(), entryArgumentsFor(m_options, m_session));
    return m_frame;
}

bool MenuWindow::openAtStart(const QString &suiteName)
{
    for (int row = 0; row < m_programs->count(); ++row) {
        if (m_programs->item(row)
                ->data(Qt::UserRole)
                .toString()
                .compare(suiteName, Qt::CaseInsensitive) == 0) {
            // The row must become current before the call, because openProgram() reads the
            // selection. The result says only that the name was found: a failed load is shown to
            // the user and still returns true.
            m_programs->setCurrentRow(row);
            openSelected();
            return true;
        }
    }
    return false;
}

void MenuWindow::closeProgram()
{
    m_frame->requestUnload();
}

// Runs as a slot, and exceptions must not travel through Qt's event loop, so they end here as a
// message box.
void MenuWindow::openSelected()
{
    try {
        openProgram();
    } catch (const std::exception &error) {
        ui::messageBox(ui::exceptionMessage(error), ui::MessageKind::Error, ui::MessageButton::Ok,
                       windowTitle());
    }
}

void MenuWindow::showState()
{
    // The frame keeps its last suite name after unloading, so isLoaded() decides, not the name.
    const bool loaded = m_frame->isLoaded();
    m_open->setEnabled(!loaded);
    m_close->setEnabled(loaded);
    QString text = QStringLiteral("Ningún programa abierto");
    if (loaded) {
        text = QStringLiteral("Programa abierto: %1").arg(m_frame->suiteName());
        // Prefers the caption of the matching row; the plain suite name set above remains when no
        // row matches.
        for (int row = 0; row < m_programs->count(); ++row) {
            if (m_programs->item(row)->data(Qt::UserRole).toString() == m_frame->suiteName())
                text = QStringLiteral("Programa abierto: %1").arg(m_programs->item(row)->text());
        }
    }
    m_state->setText(text);
}

void MenuWindow::closeEvent(QCloseEvent *event)
{
    // A program in the middle of a run stops it first; the menu closes when
    // the program has gone.
    if (!m_frame->requestUnload()) {
        event->ignore();
        connect(m_frame, &ModuleFrame::unloaded, this, &QWidget::close, Qt::UniqueConnection);
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace host
