#include "export/forms/UOrvalt.h"

#include "ui_UOrvalt.h"

#include "controls/UDateInfo.h"
#include "controls/ZsCmCod.h"
#include "controls/ZsFecha.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "entry/COrvalt.h"
#include "export/AvisoSeparador.h"
#include "export/DOrvalt.h"
#include "export/DOrvaltRuta.h"
#include "export/HistorialExportacion.h"
#include "export/IdentidadServidores.h"
#include "export/forms/UOrvaltHistorial.h"
#include "export/forms/UOrvaltResumen.h"
#include "framework/UGnSesion.h"
#include "framework/forms/UINFOP50.h"
#include "library/UGnLibre.h"
#include "library/forms/UGnLibreReporte.h"
#include "notes/ZNotas.h"
#include "qbe/forms/ZDBQBE.h"

#include "db/Params.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/FileDialog.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace
{

const QString kStTitulo = QStringLiteral("Exportación de movimientos");
const QString kStPrograma = QStringLiteral("ZOrvalt");
const QString kStRutaBase = QStringLiteral("c:\\lurien\\dozu\\nm\\wrk\\");
const QStringList kArCodigosSeparador = {QStringLiteral(","), QStringLiteral("#9"),
                                         QStringLiteral(";"), QStringLiteral("|"),
                                         QStringLiteral(".")};
constexpr int kInSeparadorTabulador = 1;

// The grid's columns: the fields of cdsOrvalt, the remark wider.
struct TColumna {
    const char *Campo;
    int Ancho; // -1: from the field
};
constexpr TColumna kArColumnas[] = {
    {"COD_UNEG", -1}, {"COD_CCOS", -1},  {"COD_CUEN", -1}, {"VAL_TRAN", -1},
    {"NAT_TRAN", -1}, {"OBS_ERVA", 160}, {"NIT_TERC", -1},
};

// The shell's save dialog "Exportar" as stored.
ui::FileDialogOptions OpcionesExportar()
{
    ui::FileDialogOptions lOpciones;
    lOpciones.title = QStringLiteral("LurieN - Exportar ");
    lOpciones.defaultExt = QStringLiteral("txt");
    lOpciones.filter = QStringLiteral("*.*|Todos los Archivos|*.txt|Texto|*.dbf|DBase");
    return lOpciones;
}

// The file the path field names, where the run would write it, for the save
// dialog to open in its folder; a path with no place here opens nowhere in
// particular.
QString ArchivoMostrado(const QString &pStRuta)
{
    if (pStRuta.trimmed().isEmpty())
        return QString();
    try {
        return QFileInfo(RutaArchivoExportacion(pStRuta.trimmed())).absoluteFilePath();
    } catch (const rtl::InOutError &) {
        return QString();
    }
}

} // namespace

TFrmOrvalt::TFrmOrvalt(TDtmOrvalt *pDtmOrvalt, QWidget *AOwner)
    : TFrmFormaProcesos(AOwner), FUi(std::make_unique<Ui::TFrmOrvalt>()), FDtmOrvalt(pDtmOrvalt)
{
    setObjectName(QStringLiteral("FrmOrvalt"));
    setWindowTitle(kStTitulo);
    FUi->setupUi(ScBFrmContenido);
    GroupBox1 = FUi->GroupBox1;
    EdtFecProc = FUi->EdtFecProc;
    ZsFecInic = FUi->ZsFecInic;
    Label3 = FUi->Label3;
    ZsCmbSeparador = FUi->ZsCmbSeparador;
    Label4 = FUi->Label4;
    EdtPath = FUi->EdtPath;
    spdPath = FUi->spdPath;
    GrbDatos = FUi->GrbDatos;
    DBGrdDatos = FUi->DBGrdDatos;

    ZsCmbSeparador->setCodigos(kArCodigosSeparador);
    ZsFecInic->setAutoRaise(true);
    DBGrdDatos->setDataSource(DtsFrm);
    for (const TColumna &lColumna : kArColumnas) {
        ui::DBGridColumn *lCol = DBGrdDatos->columns()->add(QString::fromLatin1(lColumna.Campo));
        if (lColumna.Ancho > 0)
            lCol->setWidth(lColumna.Ancho);
    }

    // Buttons of the form's own join the button panel, disabled at first.
    const auto lBotonDelPanel = [this](const QString &pStTexto, const QString &pStNombre,
                                       const QString &pStAyuda) {
        auto *lBoton = new QPushButton(pStTexto, PnlOkCancel);
        lBoton->setObjectName(pStNombre);
        lBoton->setToolTip(pStAyuda);
        lBoton->setMinimumHeight(BitBtnAcepta->minimumHeight());
        lBoton->setEnabled(false);
        PnlOkCancel->layout()->addWidget(lBoton);
        return lBoton;
    };
    // "Errores", until a run had errors; "Resumen", the control totals once
    // a run has given them; "Historial", the company's runs as the server
    // records them, once the session has started.
    BitBtnErrores = lBotonDelPanel(QStringLiteral("Errores"), QStringLiteral("BitBtnErrores"),
                                   QStringLiteral("Errores del último proceso"));
    BitBtnResumen = lBotonDelPanel(QStringLiteral("Resumen"), QStringLiteral("BitBtnResumen"),
                                   QStringLiteral("Totales de control del último proceso"));
    BitBtnHistorial = lBotonDelPanel(QStringLiteral("Historial"), QStringLiteral("BitBtnHistorial"),
                                     QStringLiteral("Exportaciones registradas de la empresa"));
    PnlOkCancel->resize(PnlOkCancel->sizeHint().width(), PnlOkCancel->height());

    // Inherited settings this form changes.
    ZSDBQbe1->setTag(1);
    NotasLurien->SetTituloForma(kStTitulo);
    DCOMCnction->setServerGuid(QString::fromUtf16(kStServerGUID));
    DCOMCnction->setServerName(QString::fromUtf16(kStServerName));
    if (FDtmOrvalt) {
        DtsFrm->setDataSet(FDtmOrvalt->cdsOrvalt);
        FDtmOrvalt->AsignarForma(this);
    }

    ZSDBQbe1->OnClick = [this] { ZSDBQbe1Click(); };
    ZSDBQbe1->OnSetupParametros = [this] { ZSDBQbe1SetupParametros(); };
    // Tab goes down the form: the top band, the export's fields and rows (in
    // the order they were made), then the buttons, the shell's first. The
    // shell's buttons move behind the last ones made here, "Errores",
    // "Resumen" and "Historial", which then follow them in turn.
    setTabOrder(BitBtnHistorial, ZSDBQbe1);
    setTabOrder(ZSDBQbe1, BitBtnAcepta);
    setTabOrder(BitBtnAcepta, BitBtnErrores);
    setTabOrder(BitBtnErrores, BitBtnResumen);
    setTabOrder(BitBtnResumen, BitBtnHistorial);

    ui::connectGuarded(ZsFecInic, &TZsFecha::OnClick, this, &TFrmOrvalt::ZsFecInicClick);
    ui::connectGuarded(spdPath, &QToolButton::clicked, this, &TFrmOrvalt::spdPathClick);
    ui::connectGuarded(BitBtnAcepta, &QPushButton::clicked, this, &TFrmOrvalt::BitBtnAceptaClick);
    ui::connectGuarded(BitBtnErrores, &QPushButton::clicked, this, &TFrmOrvalt::BitBtnErroresClick);
    ui::connectGuarded(BitBtnResumen, &QPushButton::clicked, this, &TFrmOrvalt::BitBtnResumenClick);
    ui::connectGuarded(BitBtnHistorial, &QPushButton::clicked, this,
                       &TFrmOrvalt::BitBtnHistorialClick);
}

TFrmOrvalt::~TFrmOrvalt()
{
    if (FDtmOrvalt && FDtmOrvalt->Forma() == this)
        FDtmOrvalt->AsignarForma(nullptr);
}

void TFrmOrvalt::FormCreate()
{
    if (FDtmOrvalt) {
        // The movement and its third parties come through the form's
        // connection to the application server.
        FDtmOrvalt->cdsOrvalt->setRemoteServer(DCOMCnction);
        FDtmOrvalt->CdsTerce->setRemoteServer(DCOMCnction);
        FDtmOrvalt->AsignarRegistro(DCOMCnction);
        DtsFrm->setDataSet(FDtmOrvalt->cdsOrvalt);
        ZSDBQbe1->setDataset(FDtmOrvalt->cdsOrvalt);
    }
    gStPrograma = kStPrograma;
    TFrmFormaProcesos::FormCreate();
    ZsCmbSeparador->setCurrentIndex(0);
    // A refused start has said so once: the server is asked for nothing more.
    if (!SesionIniciada())
        return;
    BitBtnHistorial->setEnabled(true);
    EdtFecProc->setText(rtl::dateToStr(DtmGnLibre->PrimerDiaDelMes(FechaServidor())));
    EdtPath->setText(kStRutaBase + NombreArchivoPropuesto(FechaServidor()));
}

bool TFrmOrvalt::ConfirmarExportarDeNuevo()
{
    const QDate lDtFecha = gDtFecProc.toQDate();
    // The list outlives the pointer into it.
    const QList<TExportacionRegistrada> lRegistros =
        ConsultarExportaciones(*DCOMCnction, codEmpr(), lDtFecha, lDtFecha);
    const TExportacionRegistrada *lPrevia = UltimaExportada(lRegistros);
    return !lPrevia || ui::messageBox(PreguntaExportarDeNuevo(*lPrevia), ui::MessageKind::Question,
                                      ui::MessageButton::Yes | ui::MessageButton::No,
                                      windowTitle()) == ui::MessageButton::Yes;
}

rtl::DateTime TFrmOrvalt::FechaServidor()
{
    return DCOMCnction->call(QStringLiteral("BuscarFechaServidor")).toDateTime();
}

void TFrmOrvalt::ZSDBQbe1Click()
{
    if (EdtFecProc->text().isEmpty())
        throw rtl::UserNotice(QStringLiteral("Por favor asigne una fecha inicial"));
    rtl::DateTime lDtFecha;
    if (!rtl::tryStrToDate(EdtFecProc->text(), lDtFecha))
        throw rtl::UserNotice(
            QStringLiteral("Formato de fecha de proceso no compatible, por favor verifique"));
    gDtFecProc = lDtFecha;
}

void TFrmOrvalt::ZSDBQbe1SetupParametros()
{
    FDtmOrvalt->cdsOrvalt->params()
        .paramByName(QStringLiteral("PDTFEC_PROC"))
        .setAsDate(gDtFecProc);
}

void TFrmOrvalt::ZsFecInicClick()
{
    if (ZsFecInic->Fecha() != kFechaDesconocida)
        EdtFecProc->setText(ZsFecInic->Fecha());
}

void TFrmOrvalt::spdPathClick()
{
    ui::FileDialogOptions lOpciones = OpcionesExportar();
    lOpciones.fileName = ArchivoMostrado(EdtPath->text());
    const QString lStArchivo = ui::saveFileDialog(lOpciones);
    if (!lStArchivo.isEmpty())
        EdtPath->setText(lStArchivo);
}

QString TFrmOrvalt::Separador() const
{
    if (ZsCmbSeparador->currentIndex() == kInSeparadorTabulador)
        return QStringLiteral("\t");
    return ZsCmbSeparador->CodigoActual();
}

void TFrmOrvalt::BitBtnAceptaClick()
{
    // One run at a time: a second press while one is under way is refused.
    if (ProcesoEnCurso())
        return;
    if (const QString lStAviso = AvisoSeparadorEnImportes(Separador()); !lStAviso.isEmpty())
        ui::messageBox(lStAviso, ui::MessageKind::Warning, ui::MessageButton::Ok, windowTitle());
    if (ui::messageBox(QStringLiteral("¿Realmente desea iniciar el proceso?"),
                       ui::MessageKind::Question, ui::MessageButton::Yes | ui::MessageButton::No,
                       windowTitle()) != ui::MessageButton::Yes)
        return;
    if (EdtPath->text().trimmed().isEmpty())
        throw rtl::UserNotice(QStringLiteral("Por favor asigne una ruta del archivo a generar"));
    SClientDataSet *lCdsOrvalt = FDtmOrvalt->cdsOrvalt;
    if (!lCdsOrvalt->active() || lCdsOrvalt->isEmpty())
        throw rtl::UserNotice(QStringLiteral("No hay registros para procesar"));
    if (!ConfirmarExportarDeNuevo())
        return;
    const TProcesoEnCurso lProceso(*this);
    FDtmOrvalt->procesar(EdtPath->text(), Separador());
}

void TFrmOrvalt::BitBtnErroresClick()
{
    // The run keeps its errors in memory, a log without user or program: the
    // report's title and footer take them from this form and its session.
    DtmGnLibre->gStTituloRpt = windowTitle();
    DtmGnLibre->gStRptDefinicion = QStringLiteral("Errores del proceso");
    DtmGnLibre->gStCodUsua = gStUsuarioMenu;
    DtmGnLibre->gStCodProg = kStPrograma;
    GenerarRptError(*DtmGnLibre, gInSesion, CdsGnEmpre, true);
}

void TFrmOrvalt::BitBtnResumenClick()
{
    TRptResumenOrvalt lResumen(*FDtmOrvalt, gStUsuarioMenu);
    lResumen.Mostrar(this);
}

void TFrmOrvalt::BitBtnHistorialClick()
{
    TRptHistorialOrvalt lHistorial(ConsultarExportaciones(*DCOMCnction, codEmpr(), {}, {}),
                                   codEmpr(), gStUsuarioMenu);
    lHistorial.Mostrar(this);
}

void TFrmOrvalt::HabilitarBitBtnResumen()
{
    BitBtnResumen->setEnabled(true);
}

void TFrmOrvalt::AsignarCaptionGrbDatos(const QString &pStCaption)
{
    GrbDatos->setTitle(pStCaption);
}

void TFrmOrvalt::HabilitarBitBtnErrores(bool pBoHabilitado)
{
    BitBtnErrores->setEnabled(pBoHabilitado);
}

qint16 TFrmOrvalt::codEmpr() const
{
    return moduleApplication().tag();
}

std::unique_ptr<IProgresoProceso> TFrmOrvalt::CrearVentanaProgreso()
{
    auto lVentana = std::make_unique<TFrmInfoP50>(this);
    FVentanaProgreso = lVentana.get();
    return lVentana;
}

void TFrmOrvalt::DetenerProceso()
{
    if (FVentanaProgreso)
        FVentanaProgreso->BDetenerProcesoClick();
}

void TFrmOrvalt::MostrarMensajeFinal(const QString &pStMensaje)
{
    ui::messageBox(pStMensaje, ui::MessageKind::Information, ui::MessageButton::Ok, windowTitle());
}
