/*
 * Builds the control-totals report of the data module's last run. The constructor copies the
 * totals per account and the lists of remarkable rows into three in-memory data sets, while the
 * run's data and figures enter the page header as bracketed names. The report resolves those names
 * through Variable, which reads the data module at that moment. The tables are thus a snapshot
 * taken at construction and the header is not: the module must outlive the report, and a run in
 * between would make the two disagree.
 */
#include "export/forms/UOrvaltResumen.h"

#include "export/DOrvalt.h"
#include "library/forms/DisenoReporte.h"

#include "db/ClientDataSet.h"
#include "report/Report.h"

#include <QDateTime>
#include <QHash>

#include <functional>

namespace
{

// The table per business unit and account.
constexpr TColumnaReporte kColumnas[] = {
    {"UNIDAD", "Unidad de Negocio", 0, 36, false},
    {"CUENTA", "Cuenta", 36, 44, false},
    {"DEBITO", "Débito", 80, 47, true},
    {"CREDITO", "Crédito", 127, 47, true},
    {"LINEAS", "Líneas", 174, kAnchoReporte - 174, true},
};

// An invalid moment gives blank text; a valid one is converted to this machine's local time,
// whatever zone it was stored in.
QString Momento(const QDateTime &pMomento)
{
    return pMomento.isValid()
               ? pMomento.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
               : QString();
}

} // namespace

// The first case that applies wins, so their order matters. A run without a file says so even if
// it was also stopped, and an incomplete file hides a stop. A run with neither mark, stopped after
// 40 of 100 rows, gives "Proceso detenido por solicitud tras 40 de 100 filas"; "Terminado" is left
// for runs with none of the three.
QString TRptResumenOrvalt::TextoEstado(const TCorridaExportacion &pCorrida)
{
    if (!pCorrida.sinArchivo.isEmpty())
        return QStringLiteral("No se escribió ningún archivo: %1").arg(pCorrida.sinArchivo);
    if (!pCorrida.incompleta.isEmpty())
        return TextoIncompleto(pCorrida);
    if (pCorrida.detenida)
        return QStringLiteral("Proceso detenido por solicitud tras %1 de %2 filas")
            .arg(pCorrida.filasRecorridas)
            .arg(pCorrida.filasSeleccionadas);
    return QStringLiteral("Terminado: %1 de %2 filas")
        .arg(pCorrida.filasRecorridas)
        .arg(pCorrida.filasSeleccionadas);
}

// Fills the data sets first, then lays out the bands that read them. Both row lists have the
// single field TXT_FILA, as each record is a finished sentence; this lets one loop build their
// bands.
TRptResumenOrvalt::TRptResumenOrvalt(const TDtmOrvalt &pDtmOrvalt, const QString &pStUsuario,
                                     QObject *AOwner)
    : QObject(AOwner), FDtm(pDtmOrvalt), FStUsuario(pStUsuario),
      FCdsCuentas(ListaEnMemoria({"UNIDAD", "CUENTA", "DEBITO", "CREDITO", "LINEAS"})),
      FCdsSinNaturaleza(ListaEnMemoria({"TXT_FILA"})),
      FCdsTextoAjustado(ListaEnMemoria({"TXT_FILA"})), FRpt(new report::Report(this))
{
    const TTotalesControl &lTot = FDtm.TotalesControl();
    // The QMap's key order gives the table its order, unit first and then account, without sorting
    // here. The amounts are stored as text already carrying the run's decimal separator, so the
    // report has nothing left to format.
    for (auto lCuenta = lTot.PorCuenta().cbegin(); lCuenta != lTot.PorCuenta().cend(); ++lCuenta)
        FCdsCuentas->appendRecord({lCuenta.key().first, lCuenta.key().second,
                                   lTot.Texto(lCuenta->debito), lTot.Texto(lCuenta->credito),
                                   QString::number(lCuenta->lineas)});
    FCdsCuentas->first();
    // The row number goes in through its own arg, the four texts together in one call. Chained one
    // by one, a text that itself held something like "%4" would be taken for a placeholder and
    // filled by the next value.
    for (const TMovimientoExportado &lFila : lTot.FilasSinNaturaleza())
        FCdsSinNaturaleza->appendRecord(
            {QStringLiteral("Sin naturaleza D ni C, fila %1: unidad %2, cuenta %3, naturaleza "
                            "\"%4\", valor %5")
                 .arg(lFila.fila)
                 .arg(lFila.unidad, lFila.cuenta, lFila.naturaleza, lFila.valor)});
    FCdsSinNaturaleza->first();
    // One line per adjustment, not per row: a row with two adjusted fields gives two lines with
    // the same row number.
    for (const TMovimientoExportado &lFila : lTot.FilasAjustadasListadas())
        for (const TTextoAjustado &lAjuste : lFila.ajustes)
            FCdsTextoAjustado->appendRecord(
                {QStringLiteral("Texto ajustado, fila %1, %2: %3")
                     .arg(lFila.fila)
                     .arg(lAjuste.campo, DescripcionDelAjuste(lAjuste))});
    // The count covers all adjusted rows but the list stops at 1000. With 1003 such rows, the
    // lines of the first 1000 are followed by "y 3 filas más". The difference is in rows, though
    // the lines above it are adjustments.
    if (lTot.FilasConTextoAjustado() > lTot.FilasAjustadasListadas().size())
        FCdsTextoAjustado->appendRecord(
            {QStringLiteral("Texto ajustado: y %1 filas más")
                 .arg(lTot.FilasConTextoAjustado() - lTot.FilasAjustadasListadas().size())});
    FCdsTextoAjustado->first();

    report::Report &lRpt = *FRpt;
    lRpt.setObjectName(QStringLiteral("RptResumen"));
    lRpt.setTitle(QStringLiteral("Resumen de la exportación"));
    lRpt.pageSettings() = report::PageSettings::letter();
    lRpt.setDataSet(QStringLiteral("CdsCuentas"), FCdsCuentas.get());
    lRpt.setDataSet(QStringLiteral("CdsSinNaturaleza"), FCdsSinNaturaleza.get());
    lRpt.setDataSet(QStringLiteral("CdsTextoAjustado"), FCdsTextoAjustado.get());
    // The lambda holds this, so the report must not outlive the object; FRpt is created as its
    // child and is deleted with it.
    lRpt.onGetValue = [this](const QString &pStNombre, rtl::Variant &pValor) {
        Variable(pStNombre, pValor);
    };

    // The run and its figures head every page, then the table's headings.
    report::Band &lCabecera =
        lRpt.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 103.0);
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(0, 0, 140, 7),
                      QStringLiteral("Resumen de la exportación"), FuenteArial(15, true));
    SelloDePagina(lCabecera);
    const QList<std::pair<const char *, const char *>> lDatos{
        {"Proceso", "gStEstado"},           {"Archivo", "gStArchivo"}, {"Empresa", "gStEmpresa"},
        {"Fecha de proceso", "gStFecProc"}, {"Inicio", "gStInicio"},   {"Fin", "gStFin"},
        {"SHA-256", "gStSha256"},
    };
    // lY runs down the header. Seven lines of 5 from 10 end at 45, the eight figures go from 48 to
    // 88, the balance text sits at 89 and the headings at 97, ending at 102 inside the band's
    // 103.0. Each line added to either list needs 5 more of band height.
    double lY = 10;
    for (const auto &[lStEtiqueta, lStVariable] : lDatos) {
        lCabecera.addMemo(QStringLiteral("MemEti") + QString::fromLatin1(lStVariable),
                          QRectF(0, lY, 38, 5), QString::fromUtf8(lStEtiqueta) + u':',
                          FuenteArial(11));
        // The memo's text is only a name in brackets, such as [gStInicio]. It must match a key in
        // Variable letter for letter, since nothing checks it when the program is built.
        lCabecera.addMemo(QStringLiteral("Mem") + QString::fromLatin1(lStVariable),
                          QRectF(40, lY, kAnchoReporte - 40, 5),
                          QStringLiteral("[%1]").arg(QString::fromLatin1(lStVariable)),
                          FuenteArial(11));
        lY += 5;
    }
    lY += 3;
    const QList<std::pair<const char *, const char *>> lCifras{
        {"Filas leídas", "gInFilasLeidas"},
        {"Líneas escritas", "gInLineasEscritas"},
        {"Filas con error", "gInFilasFallidas"},
        {"Total débito", "gStTotalDebito"},
        {"Total crédito", "gStTotalCredito"},
        {"Diferencia", "gStDiferencia"},
        {"Filas sin naturaleza D ni C", "gInSinNaturaleza"},
        {"Filas con texto ajustado", "gInTextoAjustado"},
    };
    // The labels pass through fromUtf8 because some hold accented letters, as "Filas leídas" does;
    // the variable names are plain ASCII, for which fromLatin1 is enough.
    for (const auto &[lStEtiqueta, lStVariable] : lCifras) {
        lCabecera.addMemo(QStringLiteral("MemEti") + QString::fromLatin1(lStVariable),
                          QRectF(0, lY, 60, 5), QString::fromUtf8(lStEtiqueta) + u':',
                          FuenteArial(11));
        lCabecera.addMemo(QStringLiteral("Mem") + QString::fromLatin1(lStVariable),
                          QRectF(62, lY, 45, 5),
                          QStringLiteral("[%1]").arg(QString::fromLatin1(lStVariable)),
                          FuenteArial(11), kAlineacionDerecha);
        lY += 5;
    }
    lCabecera.addMemo(QStringLiteral("MemCuadre"), QRectF(0, lY + 1, kAnchoReporte, 6),
                      QStringLiteral("[gStCuadre]"), FuenteArial(12, true));
    lY += 9;
    TitulosDeColumnas(lCabecera, kColumnas, lY, 5, 11);

    report::Band &lCuentas =
        lRpt.addBand(report::BandKind::MasterData, QStringLiteral("MasterData1"), 5.0);
    lCuentas.setDataSetName(QStringLiteral("CdsCuentas"));
    CamposDeColumnas(lCuentas, QStringLiteral("CdsCuentas"), kColumnas, 5, 11);

    // The lists of rows after the table: one stretching line per row, the
    // text of its data set's only field.
    const QList<std::pair<QString, QString>> lListas{
        {QStringLiteral("SinNaturaleza"), QStringLiteral("MasterData2")},
        {QStringLiteral("TextoAjustado"), QStringLiteral("MasterData3")},
    };
    // Each pair names a list and its band. "SinNaturaleza" becomes data set CdsSinNaturaleza and
    // memo MemSinNaturaleza, so the names here must be those given to setDataSet, less the "Cds".
    // Stretching lets a long sentence wrap instead of being cut at the band's height.
    for (const auto &[lStLista, lStBanda] : lListas) {
        report::Band &lBanda = lRpt.addBand(report::BandKind::MasterData, lStBanda, 5.0);
        lBanda.setDataSetName(QStringLiteral("Cds") + lStLista);
        lBanda
            .addMemo(QStringLiteral("Mem") + lStLista, QRectF(0, 0, kAnchoReporte, 5),
                     QStringLiteral("[Cds%1.\"TXT_FILA\"]").arg(lStLista), FuenteArial(11))
            .stretch = true;
    }

    // The user goes in as a bracketed name too, so Variable must keep answering gStCodUsua
    // although no memo laid out here mentions it.
    PieDeReporte(lRpt, QStringLiteral("[gStCodUsua]"), QStringLiteral("ZOrvalt"));
}

TRptResumenOrvalt::~TRptResumenOrvalt() = default;

// Looks the name up in a table of functions rather than of values, so only the one asked for is
// computed. The functions refer to locals of this call, and the table must therefore not be kept
// beyond it.
void TRptResumenOrvalt::Variable(const QString &pStNombre, rtl::Variant &pValor) const
{
    const TTotalesControl &lTot = FDtm.TotalesControl();
    const TCorridaExportacion &lCorrida = FDtm.UltimaCorrida();
    const QHash<QString, std::function<QString()>> lValores{
        {QStringLiteral("gStEstado"), [&] { return TextoEstado(lCorrida); }},
        {QStringLiteral("gStArchivo"),
         [&] {
             // A simulated run still shows the path it was given, marked as not written.
             return FDtm.Simulacion()
                        ? QStringLiteral("%1 (simulación: no se escribió)").arg(lCorrida.archivo)
                        : lCorrida.archivo;
         }},
        {QStringLiteral("gStEmpresa"), [&] { return QString::number(lCorrida.empresa); }},
        // The hash the server's record of the run holds, or why it holds none.
        {QStringLiteral("gStSha256"),
         [&] {
             return lCorrida.registrada ? lCorrida.sha256
                                        : QStringLiteral("no registrado en el servidor");
         }},
        {QStringLiteral("gStFecProc"),
         [&] { return lCorrida.fechaProceso.toString(QStringLiteral("dd/MM/yyyy")); }},
        {QStringLiteral("gStInicio"), [&] { return Momento(lCorrida.inicio); }},
        {QStringLiteral("gStFin"), [&] { return Momento(lCorrida.fin); }},
        {QStringLiteral("gInFilasLeidas"), [&] { return QString::number(lTot.FilasLeidas()); }},
        {QStringLiteral("gInLineasEscritas"),
         [&] { return QString::number(lTot.LineasEscritas()); }},
        {QStringLiteral("gInFilasFallidas"), [&] { return QString::number(lTot.FilasFallidas()); }},
        {QStringLiteral("gStTotalDebito"), [&] { return lTot.Texto(lTot.TotalDebito()); }},
        {QStringLiteral("gStTotalCredito"), [&] { return lTot.Texto(lTot.TotalCredito()); }},
        {QStringLiteral("gStDiferencia"), [&] { return lTot.Texto(lTot.Diferencia()); }},
        {QStringLiteral("gInSinNaturaleza"),
         [&] { return QString::number(lTot.FilasSinNaturaleza().size()); }},
        {QStringLiteral("gInTextoAjustado"),
         [&] { return QString::number(lTot.FilasConTextoAjustado()); }},
        {QStringLiteral("gStCuadre"), [&] { return lTot.TextoCuadre(); }},
        {QStringLiteral("gStCodUsua"), [&] { return FStUsuario; }},
    };
    // An unknown name leaves pValor as the report passed it, with no error raised.
    if (const auto lValor = lValores.constFind(pStNombre); lValor != lValores.constEnd())
        pValor = (*lValor)();
}

void TRptResumenOrvalt::Mostrar(QWidget *pPadre)
{
    FRpt->showReport(pPadre);
}
