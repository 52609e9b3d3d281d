#pragma once
// TDtmGnLibre: the shared process library of the suite's processes. One
// instance per loaded module, reached through DtmGnLibre. Its services are
// grouped below; each group is implemented in its own UGnLibre*.cpp file.
// The services that need the display (the error report, the look-ups of the
// application's forms and grids) take the library on the form side:
// library/forms/UGnLibreReporte.h and library/forms/UGnLibreComponentes.h.

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

#include "rtl/DateTime.h"
#include "rtl/TextFile.h"
#include "rtl/Variant.h"

class SClientDataSet;
class SDatabase;
class SQuery;
namespace db
{
class ClientDataSet;
class Connection;
class DataSet;
class Params;
} // namespace db
namespace wire
{
class RemoteConnection;
} // namespace wire

// Rounding modes of RedondearValor: half up, up, down.
enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

// A range as its two bounds: index 0 the lower, index 1 the upper.
using TArrayVar = std::array<rtl::Variant, 2>;

// A growable list of words.
using TArrayPalabras = QStringList;

// The stopwatch slots 1 to 5 (stored at index slot - 1), zero at load and
// shared by every caller in the process.
extern std::array<rtl::DateTime, 5> gArCronometros;

class TDtmGnLibre : public QObject
{
    Q_OBJECT

public:
    // The new instance becomes the module-wide DtmGnLibre.
    explicit TDtmGnLibre(QObject *AOwner = nullptr);
    ~TDtmGnLibre() override;

    // --- Texts: fitting to a width, splitting into words ---------------------

    // Fits pStCadena to pSmLongitud characters. Longer values are cut at the
    // right end ("D") or the left end ("I") by pChLadoCorte; shorter values are
    // filled with pChRelleno, the value kept at the left ("I") or the right
    // ("D") by pChAlineacion. Any other letter gives an empty text.
    QString CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena, QChar pChLadoCorte,
                             QChar pChRelleno, QChar pChAlineacion) const;
    // The same fitted text appended to pStDestino, for a caller that builds
    // a line in one buffer.
    static void AgregarLongitudCorregida(QString &pStDestino, qint16 pSmLongitud,
                                         QStringView pStCadena, QChar pChLadoCorte,
                                         QChar pChRelleno, QChar pChAlineacion);
    // The non-empty, trimmed words of pStFrase; only the blank separates words.
    TArrayPalabras SepararPalabras(const QString &pStFrase) const;

    // --- Calendar ------------------------------------------------------------

    quint16 Year(rtl::DateTime pTDFecha) const;
    quint16 Month(rtl::DateTime pTDFecha) const;
    quint16 Day(rtl::DateTime pTDFecha) const;
    rtl::DateTime EneroPrimero(rtl::DateTime pDTFecha) const;
    rtl::DateTime DiciembreUltimo(rtl::DateTime pDTFecha) const;
    rtl::DateTime PrimerDiaDelMes(rtl::DateTime pDTFecha) const;
    rtl::DateTime UltimoDiaDelMes(rtl::DateTime pDTFecha) const;
    // Every fourth year, centuries included.
    bool EsBisiesto(quint16 Year) const;
    // A date from a month out of range (carried into the year) and a day past
    // the month's end (clamped to it); ConversionError for day 0 or above 31.
    rtl::DateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const;
    // Adds years ("A"/"Y"), months ("M"), days ("D") or weeks ("S").
    rtl::DateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, rtl::DateTime pTDFecha,
                             bool pBoAjusteUnDia) const;
    // As SumaAFecha; days on the commercial calendar ("C") skip every 31st.
    rtl::DateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, rtl::DateTime pTDFecha,
                                   bool pBoAjusteUnDia, QChar pChTipoCalen) const;
    // Commercial month end: the last day of February and day 31 become 30.
    void ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    // Commercial start day: day 31 becomes 30.
    void ValidarLimFecCalComInic(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    // Days from start to end, both counted, on the actual ("A") or the
    // commercial 360-day ("C") calendar; 0 for any other calendar.
    qint16 DiasEntre(rtl::DateTime pDTFechaIni, rtl::DateTime pDTFechaFin,
                     const QString &pStTipoDeCalentario) const;
    // As DiasEntre, signed and with the time of day on the actual calendar, and
    // with the start's commercial adjustment applied in every month.
    qint16 DiasEntreConsol(rtl::DateTime pDTFechaIni, rtl::DateTime pDTFechaFin,
                           const QString &pStTipoDeCalentario) const;
    // "C": the full month name, anything else its three-letter abbreviation.
    QString NombreMes(qint16 pSmMes, QChar pChTipo) const;

    // --- Time of day and stopwatch -------------------------------------------

    // "I" starts slot pByCronometro and returns the moment; "R" returns the time
    // elapsed since the slot's start.
    rtl::DateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    rtl::DateTime GetTiempoCronometro(quint8 pByCronometro);
    // The span as "<d>D:<h>H:<m>M:<s>S.".
    QString TimeEllapsed(rtl::DateTime pDtHorInic, rtl::DateTime pDtHorFina) const;
    // Adds hours ("H"), minutes ("M"), seconds ("S") or milliseconds ("L").
    rtl::DateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, rtl::DateTime pTDTiempo) const;

    // --- Rounding ------------------------------------------------------------

    // Rounds half up to a multiple of 10 ^ pSmPotenciaDiez (-2: hundredths).
    long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const;
    // Rounds a positive number to a multiple of pNumeroDeRedondeo.
    long double RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo,
                               TTipoRedondeo pTipoRedondeo) const;
    // Two decimals, a third decimal of 5 or more rounding up.
    long double RedondearVenez(long double pExNumero) const;

    // --- Formatting and tests ------------------------------------------------

    // The number as formatted by the float pattern pStFormato, read back.
    long double FormatearFloat(const QString &pStFormato, long double pExNumero) const;
    // The general text form of the number with "." as the decimal point.
    QString FStFormatearFlotante(long double PExValFlot) const;
    // Value formatted by Format when it is a number, else Default.
    QString FormatFloatDef(const QString &Format, const rtl::Variant &Value,
                           long double Default) const;
    // Integer part, pStSeparador and pSmDecimales decimals ("0" when none).
    QString FormatearNumero(long double pExNumero, const QString &pStSeparador,
                            qint16 pSmDecimales) const;
    // The date formatted by the pattern, whatever the case of its letters.
    QString FormatearFecha(rtl::DateTime pTDFecha, const QString &pStFormato) const;
    bool EsFecha(const rtl::Variant &pVrFecha) const;
    bool EsNumero(const rtl::Variant &pVrNumero) const;

    // --- Ranges --------------------------------------------------------------

    // The intersection of two ranges; both bounds null when they do not meet.
    TArrayVar IntersecRangNum(const rtl::Variant &pVrRango1Izq, const rtl::Variant &pVrRango1Der,
                              const rtl::Variant &pVrRango2Izq,
                              const rtl::Variant &pVrRango2Der) const;

    // --- Process error log (UGnLibreLog*.cpp) --------------------------------

    // Starts an in-memory log: caching off, no error yet, the list emptied.
    void InicLog();
    // Starts a database log on pDataBase for the program (looked up in the
    // programs master), company, session, user, process date and thread.
    void InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                 db::Connection *pDataBase, const QString &pStCodUsua, rtl::DateTime pDtFecProc,
                 const QString &pStSqlQbe, qint32 pInThreadID);
    // As InicLog, with the rows collected locally and written in batches.
    void InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                      db::Connection *pDataBase, const QString &pStCodUsua,
                      rtl::DateTime pDtFecProc, const QString &pStSqlQbe, qint32 pInThreadID);
    // Writes the cached rows; failed rows stay for the next time.
    void AplicarLogCache();
    // Database log: a message with its code in bold, and one without code.
    void GrabarLog(const rtl::Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2(const QString &pStMenErro);
    // In-memory list: the same two kinds of message.
    void GrabarLogCli(const rtl::Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2Cli(const QString &pStMenErro);
    // One line on the text file gTxArcErro, which the caller opens and closes.
    void GrabarTitulo(const QString &pStMenErro);
    // The end time of a run: now.
    void CerrarLog(rtl::DateTime pDtHorInic, rtl::DateTime &pDtHorFina) const;
    // Appends the rows of an error list sent as a data packet (column TEX_EROR).
    void CopiarErrores(const QString &pStErrores);
    // Deletes the session's log rows (GN_DLOGE, then GN_LOGPR) on the server.
    void LimpiarLogErrores(wire::RemoteConnection *pDcomCnction, qint16 pSmCodEmpr,
                           qint32 pInSessionID, const QString &pStCodUsua,
                           const QString &pStCodProg);
    // Deletes the session's process-registry rows (GN_RGPRO) on the server.
    void LimpiarRegistroProc(wire::RemoteConnection *pDcomCnction, qint16 pSmCodEmpr,
                             qint32 pInSessionID, const QString &pStCodUsua,
                             const QString &pStCodProg);

    qint16 gSmCodigoEmpresa = 0;
    QString gStCodUsua;
    QString gStCodProg;
    rtl::DateTime gDtFecProc;
    qint32 gInRmtLogP = 0;
    qint32 gInRmtThrd = 0;
    bool gBoIndErro = false;
    QString gStRptDefinicion;
    QString gStTituloRpt;
    rtl::TextFileWriter gTxArcErro;

    // Components of the log (UGnLibre.dfm.json).
    SQuery *QryGnProgr = nullptr;
    SQuery *QryGnDlogeCount = nullptr;
    SQuery *QryGnDlogeIns = nullptr;
    SQuery *QryUpdGnDloge = nullptr;
    SQuery *QryInsGnDloge = nullptr;
    SQuery *QryInsGnDlogeCache = nullptr;
    db::ClientDataSet *CdsRptErrores = nullptr;
    db::ClientDataSet *CdsRptErrorAux = nullptr;
    SClientDataSet *QryGnDloge = nullptr;

    // --- Process flags, record counters and file names (UGnLibreBanderas.cpp,
    // UGnLibreContador.cpp, UGnLibreArchivos.cpp) ------------------------------

    // Prepares flag writing for the current log: creates the folder of the
    // flags file (the caller opens gTxArcBand itself), points the plain
    // queries at pDataBase and creates gQrTemporalB on DBGnLibre.
    void InicBanderas(const QString &pStArchivoBanderas, db::Connection *pDataBase,
                      const QString &pStCodUsua, rtl::DateTime pDtFecProc);
    // One line on gTxArcBand and one numbered GN_DLOGF row.
    void GenerarBandera(const QString &pStMenBand);
    // Closes the flags file when open and frees gQrTemporalB.
    void CerrarBanderas(rtl::DateTime pDtHorInic, rtl::DateTime pDtHorFina);
    // The next number of a table: pDataIn is (company, table, number column);
    // never below the highest number the table already holds.
    qint32 GenerarRMT(rtl::Variant &pDataIn);
    // folder/base_NNN.ext for the first NNN (from 001) that does not exist or,
    // with pBoUseExist, that exists and is not in use.
    QString GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist);
    // pStFileName + a random two-digit number + "." + pStFileExt that does not
    // exist or can be written, in pStArchivoError.
    void GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                 QString &pStArchivoError);
    // The file exists and cannot be opened for exclusive reading and writing.
    bool ArchivoenUso(const QString &pStFileName) const;

    rtl::TextFileWriter gTxArcBand;
    bool gBoBanderasAbierto = false;
    SQuery *gQrTemporalB = nullptr;
    rtl::Variant gDataIB;
    // The library's own connection: its connection values are set by the
    // process from the suite's configuration, never built in.
    SDatabase *DBGnLibre = nullptr;

    // --- Query and connection helpers (UGnLibreConsultas.cpp,
    // UGnLibreClausulas.cpp, UGnLibreDivisiones.cpp, UGnLibreServidor.cpp) ---

    // Re-opens the data set when forced, closed, or when a value is empty,
    // null or differs from its parameter (matched by position); leaves an
    // open data set with rows on its first row.
    void ReConsultar(db::ClientDataSet *pCds, const QList<rtl::Variant> &pArValores);
    void ReConsultar(SQuery *pQry, const QList<rtl::Variant> &pArValores);
    void ReConsultar(db::ClientDataSet *pCds, const QList<rtl::Variant> &pArValores,
                     bool pBoForzar);
    void ReConsultar(SQuery *pQry, const QList<rtl::Variant> &pArValores, bool pBoForzar);
    // The condition of the command text, from "WHERE" up to the sort or
    // grouping clause; empty without a condition.
    QString SentenciaWhere(const SClientDataSet *pQry) const;
    // Re-opens the query sorted by pStFiltro (a list of columns, each with an
    // optional ASC or DESC), or unsorted when it is blank.
    void VerOrden(SQuery *pQuery, const QString &pStFiltro);
    // The names of a country and its divisions ("NO EXISTE" when unknown),
    // from the division data sets opened once through DComConnection.
    void LocalQuerys(wire::RemoteConnection *DComConnection, const rtl::Variant &Pais,
                     const rtl::Variant &Dpto, const rtl::Variant &Mpio, const rtl::Variant &Loca,
                     QString &NomPais, QString &NomDpto, QString &NomMpio, QString &NomLoca);
    // Asks the server for the division names of pArCodigos and sets the fields
    // pArCampos of pDataSet (in edit) to them; the server's error text raises.
    void DiviPol(wire::RemoteConnection *pDcomCnction, db::DataSet *pDataSet,
                 const QStringList &pArCampos, const QList<rtl::Variant> &pArCodigos);
    // The date in the server pattern of Textos.ini.
    QString FechaServidor(rtl::DateTime pDTFecha) const;
    // The database server version of Textos.ini, 65 by default.
    qint16 VersionMSSQL() const;
    // Session settings of DBGnLibre's engine, run after it connects.
    void DBGnLibreAfterConnect(QObject *Sender);

    SClientDataSet *QryPais = nullptr;
    SClientDataSet *QryDpto = nullptr;
    SClientDataSet *QryMpio = nullptr;
    SClientDataSet *QryLoca = nullptr;

private:
    // --- Process error log ---------------------------------------------------

    void EnlazarComponentesLog();
    QString LimpiarTextoError(const QString &pStMenErro) const;
    // A numeric code with the pattern "0", any other as its text.
    QString TextoCodigoLog(const rtl::Variant &pVaCodigo) const;
    void GrabarLogBD(const QString &pStTexto, bool pBoCortar);
    void GrabarLogMemoria(const QString &pStTexto);

    // --- Flags and query helpers ---------------------------------------------

    void EnlazarComponentesConsultas();
    void ReConsultarDataSet(db::DataSet &pDataSet, db::Params &pParams,
                            const QList<rtl::Variant> &pArValores, bool pBoForzar);

    bool gBoCacheLogErrores = false;
};

// The module's shared process library, set while an instance exists.
extern TDtmGnLibre *DtmGnLibre;
