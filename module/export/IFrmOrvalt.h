#pragma once
// What the export data module needs of the form that shows its rows.

#include <QString>

#include <memory>

class IProgresoProceso;

class IFrmOrvalt
{
public:
    virtual ~IFrmOrvalt() = default;

    // The caption of the group box around the grid of rows (GrbDatos).
    virtual void AsignarCaptionGrbDatos(const QString &pStCaption) = 0;

    // What an export run uses: the errors button (BitBtnErrores), enabled
    // after a run with errors; the current company number; a progress window
    // for one run (the run frees it); the message that ends the run.
    virtual void HabilitarBitBtnErrores(bool pBoHabilitado) = 0;
    virtual qint16 codEmpr() const = 0;
    virtual std::unique_ptr<IProgresoProceso> CrearVentanaProgreso() = 0;
    virtual void MostrarMensajeFinal(const QString &pStMensaje) = 0;
    // The run's control totals are there to show (after every run); a form
    // without a summary button ignores it.
    virtual void HabilitarBitBtnResumen() {}
};
