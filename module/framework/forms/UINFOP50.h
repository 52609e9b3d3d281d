#pragma once
// TFrmInfoP50: the progress window of long runs. It shows the current item and
// its number out of the total, a message, the last error and the error count,
// the time of the last item and the total elapsed time, and a bar that moves
// from green through yellow to red. The run creates it, drives it and frees
// it; the window never drives the run: the run polls ContinuarProceso, which
// the "Detener Proceso" button turns false.
//
// A run may go through hundreds of thousands of items a second, far more than
// anyone can read: the window keeps each item's figures and puts them on the
// screen at most every IntervaloDeRefresco milliseconds (and always at the
// start, at the end, on a stop and when the details are toggled). Pending
// events are still let through at every item, so a click on the stop button
// counts at the next item.

#include "framework/IProgresoProceso.h"

#include "rtl/DateTime.h"

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

namespace Ui
{
class TFrmInfoP50;
}

class TFrmInfoP50 : public QDialog, public IProgresoProceso
{
    Q_OBJECT
public:
    using TReloj = std::function<rtl::DateTime()>;

    explicit TFrmInfoP50(QWidget *AOwner = nullptr);
    ~TFrmInfoP50() override;

    // Prepares the window for a run of pCantidadDeRegistros items and shows it
    // (not modal). pResetAll also clears the error count, the times and the
    // stop request.
    void Inicializar(int pCantidadDeRegistros, bool pResetAll);
    // Shown only while the run has not been asked to stop.
    void MensajeDelProceso(const QString &pStMensaje);
    // Starts the next item (or item number pInRegActu) and lets the window
    // handle pending events, which is when a click on the stop button counts.
    void NombreItemActual(const QString &pStNombre);
    void NombreItemActual(const QString &pStNombre, int pInRegActu);
    // The item named by an identification (rounded, no decimals), three
    // blanks and a name.
    void EmpleadoActual(double pIdentificacion, const QString &pNombre);
    void EmpleadoActual(double pIdentificacion, const QString &pNombre, int pInRegActu);
    // Ends the current item: timings, bar advanced by one (or set to
    // pInRegActu), colour step.
    void ItemActualTerminado();
    void EmpleadoActualTerminado();
    void EmpleadoActualTerminado(int pInRegActu);
    // A non-empty text is shown after the item's name and counted; an empty
    // one clears the last error.
    void UltimoError(const QString &pStError);
    void Finalizar() override;
    bool ContinuarProceso() const { return FContinuarProceso; }

    // The progress of a run as IProgresoProceso reports it.
    void Iniciar(int pInTotal) override;
    void Item(int pInItem, const QString &pStTexto) override;
    void ItemTerminado() override;
    void Error(const QString &pStError) override;
    void Mensaje(const QString &pStMensaje) override;
    bool Continuar() override;

    int ItemActual() const { return FItemActual; }
    int ItemsAProcesar() const { return FItemsAProcesar; }
    int NumeroDeErroresProducidos() const { return FNumeroDeErroresProducidos; }
    bool VerDetalles() const { return FVerDetalles; }
    QColor ColorBarra() const { return FColorBarra; }
    // The clock the timings read (the system's by default).
    void AsignarReloj(TReloj pReloj);
    // How often, at most, the figures of the items reach the screen; 0 shows
    // every item.
    void AsignarIntervaloDeRefresco(int pInMilisegundos)
    {
        FInIntervaloDeRefresco = pInMilisegundos;
    }
    static constexpr int kInIntervaloDeRefresco = 50;

    // The window closes (Escape, the title bar, "&Salir") only once the run
    // has finished.
    void reject() override;

    // Button handlers.
    void SBVerDetallesClick();
    void BDetenerProcesoClick();
    void BSalirClick();

private:
    void TomarHorasDeInicio();
    void TerminarItem(int pInProgreso);
    void AsignarColorBarra(const QColor &pColor);
    // Puts the figures on the screen: now, or when the interval has passed.
    void Mostrar();
    void MostrarSiToca();

    std::unique_ptr<Ui::TFrmInfoP50> FUi;
    TReloj FReloj;
    bool FContinuarProceso = true;
    int FItemActual = 0;
    int FItemsAProcesar = 0;
    bool FHoraDeInicioTransAsignada = false;
    rtl::DateTime FHoraDeInicioTrans;
    rtl::DateTime FHoraDeInicioItem;
    int FNumeroDeErroresProducidos = 0;
    bool FVerDetalles = true;
    double FColorRojo = 0;
    double FColorVerde = 255;
    double FPasosDeColor = 0;
    QColor FColorBarra;
    // What the labels show, kept per item and shown by Mostrar.
    QString FStNombreItem;
    QString FStUltimoError;
    int FInProgreso = 0;
    bool FBoItemTerminado = false;
    rtl::DateTime FDtUltimoTiempo;
    rtl::DateTime FDtTranscurrido;
    QColor FColorMostrado;
    int FInIntervaloDeRefresco = kInIntervaloDeRefresco;
    QElapsedTimer FRefresco;
};
