#pragma once
// TFrmOrvalt: the export process form, the window the host embeds. It shows
// the movement rows of the export data module in GrbDatos; the host sizes it
// through CambiarAltura and CambiarTamano.

#include "export/IFrmOrvalt.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui
{
class TFrmOrvalt;
}

class TDtmOrvalt;

class TFrmOrvalt : public QWidget, public IFrmOrvalt
{
    Q_OBJECT

public:
    // The form serves pDtmOrvalt (its record counter follows cdsOrvalt).
    explicit TFrmOrvalt(TDtmOrvalt *pDtmOrvalt, QWidget *AOwner = nullptr);
    ~TFrmOrvalt() override;

    // The host's frame size: the form may grow to Alto - 18 pixels high and
    // Ancho - 2 pixels wide.
    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);

    void AsignarCaptionGrbDatos(const QString &pStCaption) override;
    void HabilitarBitBtnErrores(bool pBoHabilitado) override;
    // The current company number: the application's tag.
    qint16 codEmpr() const override;
    // A progress window (TFrmInfoP50) owned by the run.
    std::unique_ptr<IProgresoProceso> CrearVentanaProgreso() override;
    // An information box captioned with the form's title.
    void MostrarMensajeFinal(const QString &pStMensaje) override;

private:
    std::unique_ptr<Ui::TFrmOrvalt> FUi;
    QPointer<TDtmOrvalt> FDtmOrvalt;
};
