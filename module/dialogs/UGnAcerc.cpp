/*
 * Stores the caller's texts and, at each non-spontaneous show, writes them to the labels together
 * with memory and disk figures read at that moment. PGn_Acercade changes no label, so it must run
 * before the box is shown. The static functions only turn raw values into text and need no open
 * box.
 */
#include "dialogs/UGnAcerc.h"

#include "ui_UGnAcerc.h"

#include "rtl/Format.h"
#include "rtl/OsInfo.h"
#include "ui/Application.h"
#include "ui/Desktop.h"
#include "ui/Guard.h"
#include "ui/Resources.h"

#include <QDir>
#include <QPushButton>
#include <QShowEvent>

TFrmGnAcerc::TFrmGnAcerc(QWidget *AOwner)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TFrmGnAcerc>())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FUi->ImgLogo->setPixmap(ui::resourcePicture(QStringLiteral("logo")));
    ui::centerOnScreen(*this);
    ui::connectGuarded(FUi->OKButton, &QPushButton::clicked, this, &TFrmGnAcerc::OKButtonClick);
}

TFrmGnAcerc::~TFrmGnAcerc() = default;

void TFrmGnAcerc::PGn_Acercade(const QString &pApplicationName, const QString &pFileName,
                               const QString &pVersionServidor, const QString &pFechaServidor,
                               const QString &pVersionCliente, const QString &pFechaCliente)
{
    FApplicationName = pApplicationName;
    FFileName = pFileName;
    FVersionServidor = pVersionServidor;
    FFechaServidor = pFechaServidor;
    FVersionCliente = pVersionCliente;
    FFechaCliente = pFechaCliente;
}

QString TFrmGnAcerc::TituloVisible(const QString &pStTitulo)
{
    // Without a hyphen lastIndexOf gives -1 and the whole title stays; "A - B - C" gives "C", and
    // a title ending in a hyphen gives an empty text.
    const qsizetype lGuion = pStTitulo.lastIndexOf(u'-');
    return (lGuion < 0 ? pStTitulo : pStTitulo.mid(lGuion + 1)).trimmed();
}

QString TFrmGnAcerc::TextoEspacioLibre(qint64 pInBytes)
{
    if (pInBytes < 0)
        return QString();
    // Divided as a double, so the fraction reaches the format: 1572864 bytes arrive there as 1.5.
    return rtl::formatFloat(QStringLiteral("#,#"), double(pInBytes) / 1024 / 1024) +
           QStringLiteral(" MB libres");
}

QString TFrmGnAcerc::TextoMemoriaTotal(quint64 pInBytes)
{
    // Whole-number division comes first and drops any part of a kilobyte: 2047 bytes count as 1.
    return rtl::formatFloat(QStringLiteral("#,###\" KB\""), double(pInBytes / 1024));
}

QString TFrmGnAcerc::TextoMemoriaUsada(int pInPorcentaje)
{
    return rtl::format(QStringLiteral("%d %%"), {pInPorcentaje});
}

void TFrmGnAcerc::FormShow()
{
    FUi->LblMemoriaSistema->setText(TextoMemoriaTotal(rtl::totalPhysicalMemory()));
    FUi->LblMemoriaUsada->setText(TextoMemoriaUsada(rtl::memoryLoadPercent()));

    // Without a file name the stored title is ignored as well: LblTitulo keeps its text and the
    // executable's name is shown in lower case.
    if (!FFileName.isEmpty()) {
        FUi->LblTitulo->setText(TituloVisible(FApplicationName));
        FUi->LblNombreArchivo->setText(FFileName);
    } else {
        FUi->LblNombreArchivo->setText(ui::Application::exeName().toLower());
    }

    FUi->LblFechaCliente->setText(FFechaCliente);
    FUi->LblFechaServidor->setText(FFechaServidor);
    FUi->LblVersionCliente->setText(FVersionCliente);
    FUi->LblVersionServidor->setText(FVersionServidor);

    // Measured at the process's current directory, which may lie on another volume than the
    // module.
    FUi->LblMemoria->setText(TextoEspacioLibre(rtl::diskFree(QDir::currentPath())));
}

void TFrmGnAcerc::OKButtonClick()
{
    accept();
}

void TFrmGnAcerc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded(this, [this] { FormShow(); });
}
