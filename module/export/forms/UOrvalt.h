#pragma once
// TFrmOrvalt: the export process form, the window the host embeds. On the
// process form shell it places the process date (typed or picked from the
// calendar), the separator, the output path and the grid of the movement
// rows of the export data module; the selection button loads the rows of the
// date, "Aceptar" writes the file and "Errores" shows the error report of
// the last run.

#include "export/IFrmOrvalt.h"
#include "framework/forms/UGnProce.h"

#include "rtl/DateTime.h"

#include <QPointer>
#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDtmOrvalt;
class TFrmInfoP50;
class TZsFecha;

namespace ui
{
class DBGrid;
}

namespace Ui
{
class TFrmOrvalt;
}

class TFrmOrvalt : public TFrmFormaProcesos, public IFrmOrvalt
{
    Q_OBJECT

public:
    // The form serves pDtmOrvalt: its grid shows cdsOrvalt and its record
    // counter follows it.
    explicit TFrmOrvalt(TDtmOrvalt *pDtmOrvalt, QWidget *AOwner = nullptr);
    ~TFrmOrvalt() override;

    // --- components of the stored definition
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *EdtFecProc = nullptr;
    TZsFecha *ZsFecInic = nullptr;
    QLabel *Label3 = nullptr;
    TZsCmbCodigo *ZsCmbSeparador = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *EdtPath = nullptr;
    QToolButton *spdPath = nullptr;
    QGroupBox *GrbDatos = nullptr;
    ui::DBGrid *DBGrdDatos = nullptr;
    QPushButton *BitBtnErrores = nullptr;
    QPushButton *BitBtnResumen = nullptr;
    QPushButton *BitBtnHistorial = nullptr;

    // The process date of the last press of the selection button.
    rtl::DateTime gDtFecProc;

    // --- handlers
    // The show: the shell's start sequence for the program "ZOrvalt", then
    // the first separator, the first day of the server's month as the
    // process date and a path stamped with the server's date and time.
    void FormCreate() override;
    // Start of a selection: the process date must be given and readable.
    void ZSDBQbe1Click();
    void ZSDBQbe1SetupParametros();
    void ZsFecInicClick();
    void spdPathClick();
    // Confirmation, checks, then the export run of the rows selected.
    void BitBtnAceptaClick();
    void BitBtnErroresClick();
    // The control-totals report of the last run.
    void BitBtnResumenClick();
    // The company's export runs as the server records them.
    void BitBtnHistorialClick();

    // The separator the run writes for the chosen entry: a tab character for
    // "Tabulador(Tab)", else the entry's code.
    QString Separador() const;

    // --- what the export run asks of the form
    void AsignarCaptionGrbDatos(const QString &pStCaption) override;
    void HabilitarBitBtnErrores(bool pBoHabilitado) override;
    void HabilitarBitBtnResumen() override;
    // The current company number: the application's tag.
    qint16 codEmpr() const override;
    // A progress window (TFrmInfoP50) owned by the run.
    std::unique_ptr<IProgresoProceso> CrearVentanaProgreso() override;
    // An information box captioned with the form's title.
    void MostrarMensajeFinal(const QString &pStMensaje) override;

protected:
    // The progress window of the run under way is asked to stop.
    void DetenerProceso() override;

private:
    // The server's date and time (BuscarFechaServidor).
    rtl::DateTime FechaServidor();
    // Whether the run goes on: the process date was not exported before, or
    // the user answers Yes to exporting it again.
    bool ConfirmarExportarDeNuevo();

    std::unique_ptr<Ui::TFrmOrvalt> FUi;
    QPointer<TDtmOrvalt> FDtmOrvalt;
    QPointer<TFrmInfoP50> FVentanaProgreso;
};
