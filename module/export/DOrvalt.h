#pragma once
// TDtmOrvalt: the export data module. cdsOrvalt holds the accounting
// movement rows of the selected process date, CdsTerce the name of the third
// party of the current row; generarlinea turns the current row into the line
// of the export file. The components come from DOrvalt.dfm.json.

#include "export/DOrvaltFilas.h"
#include "export/RegistroExportacion.h"
#include "export/TotalesControl.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace db
{
class DataSet;
} // namespace db
namespace wire
{
class RemoteConnection;
} // namespace wire

class IFrmOrvalt;
class IPaquetesOrvalt;
class SClientDataSet;

class TDtmOrvalt : public QObject
{
    Q_OBJECT

public:
    // The new instance becomes the module-wide DtmOrvalt.
    explicit TDtmOrvalt(QObject *AOwner = nullptr);
    ~TDtmOrvalt() override;

    SClientDataSet *cdsOrvalt = nullptr;
    SClientDataSet *CdsTerce = nullptr;

    // The form whose record counter follows cdsOrvalt; nullptr for none.
    void AsignarForma(IFrmOrvalt *pForma) { FForma = pForma; }
    IFrmOrvalt *Forma() const { return FForma; }

    // The export line of the current row of cdsOrvalt with the name of its
    // third party from CdsTerce (empty when CdsTerce is closed or found
    // nothing), fields separated by pStSeparador. Neither data set moves.
    // Needs the shared process library (DtmGnLibre).
    QString generarlinea(const QString &pStSeparador) const;
    // The same line with the given name of the third party (first name, a
    // blank and last name, each trimmed) instead of CdsTerce's.
    QString generarlinea(const QString &pStSeparador, const QString &pStNombreTercero) const;

    // Writes one line per row of cdsOrvalt to pStPathFile (a suite path such
    // as "c:\Lurien\..." maps below the suite's root), fields separated by
    // pStSeparador. A row that fails is logged in the shared library's error
    // list and skipped; the form gets the progress window, the errors button
    // and the final message. cdsOrvalt is closed afterwards. Defined in
    // DOrvaltProcesar.cpp.
    void procesar(const QString &pStPathFile, const QString &pStSeparador);
    // The code page of the export file ("windows-1252" unless set).
    void AsignarCodigoPagina(const QByteArray &pStCodigoPagina) { FCodigoPagina = pStCodigoPagina; }
    const QByteArray &CodigoPagina() const { return FCodigoPagina; }
    // Lines the file of the last run holds.
    int LineasEscritas() const { return FInLineasEscritas; }
    // The control totals of the last run.
    const TTotalesControl &TotalesControl() const { return FTotales; }
    // A simulated run does everything a run does, lines and totals included,
    // but its lines go to the null device: no file is created or changed.
    void AsignarSimulacion(bool pBoSimulacion) { FBoSimulacion = pBoSimulacion; }
    bool Simulacion() const { return FBoSimulacion; }
    // The run itself: company, process date, start and end, and the file
    // it left (name, size, SHA-256).
    const TCorridaExportacion &UltimaCorrida() const { return FCorrida; }
    // Where every run that leaves a file is recorded (the server's
    // RegistrarExportacion); nullptr (the default) records nothing. A
    // record the server refuses is an error of the run.
    void AsignarRegistro(wire::RemoteConnection *pConexion) { FRegistro = pConexion; }
    // The amount of the current row of cdsOrvalt as the line shows it.
    QString TextoImporte() const;
    // Where further packets of rows come from when cdsOrvalt holds only the
    // first; nullptr (the default) when it holds them all.
    void AsignarPaquetes(IPaquetesOrvalt *pPaquetes) { FPaquetes = pPaquetes; }
    // Has those packets' source fetch the names of the third parties of
    // company pSmCodEmpr beside the movement, for the next run of that
    // company; nothing without a source or when CdsTerce is not remote.
    void AnticiparTerceros(qint16 pSmCodEmpr);
    // How many threads format the rows ahead of the run, in blocks of how
    // many rows; the file, its errors and totals do not depend on it.
    void AsignarAjustesFormato(TAjustesFormato pAjustes) { FAjustesFormato = pAjustes; }
    TAjustesFormato AjustesFormato() const { return FAjustesFormato; }

    // Record counter of the form.
    void cdsOrvaltAfterOpen(db::DataSet &DataSet);
    void cdsOrvaltAfterClose(db::DataSet &DataSet);

private:
    IFrmOrvalt *FForma = nullptr;
    QByteArray FCodigoPagina = "windows-1252";
    int FInLineasEscritas = 0;
    TTotalesControl FTotales;
    bool FBoSimulacion = false;
    TCorridaExportacion FCorrida;
    wire::RemoteConnection *FRegistro = nullptr;
    IPaquetesOrvalt *FPaquetes = nullptr;
    TAjustesFormato FAjustesFormato;
};

// The module's export data module, set while an instance exists.
extern TDtmOrvalt *DtmOrvalt;
