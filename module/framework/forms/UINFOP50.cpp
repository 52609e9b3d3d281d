#include "framework/forms/UINFOP50.h"

#include "ui_UINFOP50.h"

#include "rtl/Format.h"
#include "ui/Application.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

const QString kProcesoTerminado = QStringLiteral("PROCESO TERMINADO");
const QString kDeteniendoProceso = QStringLiteral("DETENIENDO EL PROCESO...");
const QString kPatronTiempoTranscurrido = QStringLiteral("h\"h\":nn\"m\":ss\"s\"");

// Minutes, seconds and milliseconds of a span, without leading zeros; the
// hours are dropped.
QString TextoUltimoTiempo(rtl::DateTime pDtLapso)
{
    int lHoras = 0, lMinutos = 0, lSegundos = 0, lMilisegundos = 0;
    pDtLapso.decodeTime(lHoras, lMinutos, lSegundos, lMilisegundos);
    return QStringLiteral("%1m:%2s:%3ms").arg(lMinutos).arg(lSegundos).arg(lMilisegundos);
}

// The system's time, read once and then carried on by the monotonic clock:
// reading the wall clock with its time zone twice per item would cost a run
// of a million items a second or more.
TFrmInfoP50::TReloj RelojDelSistema()
{
    auto lCronometro = std::make_shared<QElapsedTimer>();
    lCronometro->start();
    return [lInicio = rtl::DateTime::now(), lCronometro] {
        return rtl::DateTime(lInicio.value() + double(lCronometro->nsecsElapsed()) / 86400e9);
    };
}

} // namespace

TFrmInfoP50::TFrmInfoP50(QWidget *AOwner)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TFrmInfoP50>()), FReloj(RelojDelSistema())
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::parentToWindow(*this);
    if (const QScreen *lPantalla = QGuiApplication::primaryScreen())
        move(lPantalla->availableGeometry().center() - rect().center());

    FHoraDeInicioTrans = FReloj();
    FHoraDeInicioItem = FHoraDeInicioTrans;
    AsignarColorBarra(QColor(0, 255, 0));
    Mostrar();

    ui::connectGuarded(FUi->SBVerDetalles, &QToolButton::clicked, this,
                       &TFrmInfoP50::SBVerDetallesClick);
    ui::connectGuarded(FUi->BDetenerProceso, &QPushButton::clicked, this,
                       &TFrmInfoP50::BDetenerProcesoClick);
    ui::connectGuarded(FUi->BSalir, &QPushButton::clicked, this, &TFrmInfoP50::BSalirClick);
}

TFrmInfoP50::~TFrmInfoP50() = default;

void TFrmInfoP50::AsignarReloj(TReloj pReloj)
{
    FReloj = pReloj ? std::move(pReloj) : RelojDelSistema();
}

void TFrmInfoP50::Inicializar(int pCantidadDeRegistros, bool pResetAll)
{
    NombreItemActual(QString());
    FItemsAProcesar = pCantidadDeRegistros;
    FItemActual = 0;

    if (pResetAll) {
        FNumeroDeErroresProducidos = 0;
        FStUltimoError.clear();
        FBoItemTerminado = false;
        FUi->LUltimoTiempo->setText(QStringLiteral("00m:00s:00ms"));
        FUi->LTiempoTranscurrido->setText(QStringLiteral("0h:00m:00s"));
        FUi->BSalir->setEnabled(false);
        FUi->BDetenerProceso->setEnabled(true);
        FHoraDeInicioTransAsignada = false;
        FContinuarProceso = true;
    }

    FUi->LMensajeDelProceso->clear();
    FUi->GBarraDeAvance->setRange(0, FItemsAProcesar);
    FInProgreso = 0;
    FColorRojo = 0;
    FColorVerde = 255;
    FColorBarra = QColor(0, 255, 0);
    // Over the first half of the items red rises to 255, over the second green
    // falls to 0. Runs always have items; an empty one takes a whole step.
    FPasosDeColor = FItemsAProcesar > 0 ? 255.0 / (double(FItemsAProcesar) / 2.0) : 255.0;
    Mostrar();

    show();
    ui::Application::processMessages();
}

void TFrmInfoP50::MensajeDelProceso(const QString &pStMensaje)
{
    if (FContinuarProceso)
        FUi->LMensajeDelProceso->setText(pStMensaje);
}

void TFrmInfoP50::NombreItemActual(const QString &pStNombre)
{
    NombreItemActual(pStNombre, FItemActual + 1);
}

void TFrmInfoP50::NombreItemActual(const QString &pStNombre, int pInRegActu)
{
    FStNombreItem = pStNombre;
    FItemActual = pInRegActu;
    TomarHorasDeInicio();
    MostrarSiToca();
    ui::Application::processMessages();
}

void TFrmInfoP50::EmpleadoActual(double pIdentificacion, const QString &pNombre)
{
    EmpleadoActual(pIdentificacion, pNombre, FItemActual + 1);
}

void TFrmInfoP50::EmpleadoActual(double pIdentificacion, const QString &pNombre, int pInRegActu)
{
    NombreItemActual(rtl::formatFloat(QStringLiteral("0"), pIdentificacion) +
                         QStringLiteral("   ") + pNombre,
                     pInRegActu);
}

void TFrmInfoP50::ItemActualTerminado()
{
    TerminarItem(FInProgreso + 1);
}

void TFrmInfoP50::EmpleadoActualTerminado()
{
    ItemActualTerminado();
}

void TFrmInfoP50::EmpleadoActualTerminado(int pInRegActu)
{
    TerminarItem(pInRegActu);
}

void TFrmInfoP50::UltimoError(const QString &pStError)
{
    if (pStError.isEmpty()) {
        FStUltimoError.clear();
    } else {
        FStUltimoError = FStNombreItem + QStringLiteral(": ") + pStError;
        ++FNumeroDeErroresProducidos;
    }
    MostrarSiToca();
}

void TFrmInfoP50::Finalizar()
{
    FDtTranscurrido = FReloj() - FHoraDeInicioTrans;
    FUi->LTiempoTranscurrido->setText(
        rtl::formatDateTime(kPatronTiempoTranscurrido, FDtTranscurrido));
    FColorBarra = QColor(0, 0, 255);
    Mostrar();
    MensajeDelProceso(kProcesoTerminado);
    FUi->BSalir->setEnabled(true);
    FUi->BDetenerProceso->setEnabled(false);
}

void TFrmInfoP50::Iniciar(int pInTotal)
{
    Inicializar(pInTotal, true);
}

void TFrmInfoP50::Item(int pInItem, const QString &pStTexto)
{
    NombreItemActual(pStTexto, pInItem);
}

void TFrmInfoP50::ItemTerminado()
{
    ItemActualTerminado();
}

void TFrmInfoP50::Error(const QString &pStError)
{
    UltimoError(pStError);
}

void TFrmInfoP50::Mensaje(const QString &pStMensaje)
{
    MensajeDelProceso(pStMensaje);
}

bool TFrmInfoP50::Continuar()
{
    return ContinuarProceso();
}

void TFrmInfoP50::SBVerDetallesClick()
{
    Mostrar();
    FVerDetalles = !FVerDetalles;
    const int lAltoPaneles = FUi->PSuperior->maximumHeight() + FUi->PSuperior1->maximumHeight();
    const int lSigno = FVerDetalles ? 1 : -1;
    FUi->PSuperior->setVisible(FVerDetalles);
    FUi->PSuperior1->setVisible(FVerDetalles);
    FUi->GBTiempos->setFixedHeight(FUi->GBTiempos->maximumHeight() +
                                   lSigno * FUi->PSuperior1->maximumHeight());
    setFixedSize(width(), height() + lSigno * lAltoPaneles);
}

void TFrmInfoP50::BDetenerProcesoClick()
{
    Mostrar();
    FUi->LMensajeDelProceso->setText(kDeteniendoProceso);
    FContinuarProceso = false;
}

void TFrmInfoP50::BSalirClick()
{
    close();
}

void TFrmInfoP50::reject()
{
    if (FUi->BSalir->isEnabled())
        QDialog::reject();
}

void TFrmInfoP50::TomarHorasDeInicio()
{
    const rtl::DateTime lAhora = FReloj();
    if (!FHoraDeInicioTransAsignada) {
        FHoraDeInicioTrans = lAhora;
        FHoraDeInicioTransAsignada = true;
    }
    FHoraDeInicioItem = lAhora;
}

void TFrmInfoP50::TerminarItem(int pInProgreso)
{
    const rtl::DateTime lAhora = FReloj();
    FDtUltimoTiempo = lAhora - FHoraDeInicioItem;
    FDtTranscurrido = lAhora - FHoraDeInicioTrans;
    FBoItemTerminado = true;
    FInProgreso = qBound(0, pInProgreso, qMax(FItemsAProcesar, 0));

    const bool lSegundaMitad =
        FItemsAProcesar > 0 && double(FInProgreso) / double(FItemsAProcesar) > 0.5;
    if (lSegundaMitad) {
        FColorVerde -= FPasosDeColor;
        if (FColorVerde < 0)
            FColorVerde = 0;
    } else {
        FColorRojo += FPasosDeColor;
        if (FColorRojo > 255)
            FColorRojo = 255;
    }
    FColorBarra = QColor(int(FColorRojo), int(FColorVerde), 0);
    MostrarSiToca();
}

void TFrmInfoP50::MostrarSiToca()
{
    if (FInIntervaloDeRefresco <= 0 || !FRefresco.isValid() ||
        FRefresco.hasExpired(FInIntervaloDeRefresco))
        Mostrar();
}

void TFrmInfoP50::Mostrar()
{
    FRefresco.start();
    FUi->LNombreItemActual->setText(FStNombreItem);
    FUi->LItemActual->setText(QStringLiteral("%1 de %2").arg(FItemActual).arg(FItemsAProcesar));
    if (FBoItemTerminado) {
        FUi->LUltimoTiempo->setText(TextoUltimoTiempo(FDtUltimoTiempo));
        FUi->LTiempoTranscurrido->setText(
            rtl::formatDateTime(kPatronTiempoTranscurrido, FDtTranscurrido));
    }
    FUi->LUltimoError->setText(FStUltimoError);
    FUi->LNumeroDeErroresProducidos->setText(QString::number(FNumeroDeErroresProducidos));
    FUi->GBarraDeAvance->setValue(FInProgreso);
    if (FColorBarra != FColorMostrado)
        AsignarColorBarra(FColorBarra);
}

void TFrmInfoP50::AsignarColorBarra(const QColor &pColor)
{
    FColorBarra = pColor;
    FColorMostrado = pColor;
    FUi->GBarraDeAvance->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: palette(window); }"
                       "QProgressBar::chunk { background-color: %1; }")
            .arg(pColor.name()));
}
