/*
 * Builds the printable history of a company's export runs from records already fetched. The
 * constructor copies each record as text into an in-memory data set, then lays out a page header,
 * a detail band two rows high and a footer. One column table drives the set's fields, the headings
 * and the detail cells, so the three stay in step. Mostrar displays what was built and fetches
 * nothing anew.
 */
#include "export/forms/UOrvaltHistorial.h"

#include "library/forms/DisenoReporte.h"

#include "db/ClientDataSet.h"
#include "report/Report.h"

namespace
{

// The columns of a run's line. The first row of columns holds the server's
// facts and the client's figures; the second, the client's file.
constexpr TColumnaReporte kColumnas[] = {
    {"NUMERO", "Nro.", 0, 10, true},
    {"REGISTRO", "Registrada", 11, 25, false},
    {"USUARIO", "Usuario", 37, 16, false},
    {"FECHA", "Fecha", 54, 17, false},
    {"ESTADO", "Estado", 72, 17, false},
    {"LINEAS", "Líneas (cliente)", 90, 20, true},
    {"DEBITO", "Débito (cliente)", 111, 26, true},
    {"CREDITO", "Crédito (cliente)", 138, 26, true},
    {"CUADRA", "Cuadra", 165, 11, false},
    {"REPITE", "Repite", 177, kAnchoReporte - 177, false},
    {"SHA256", "SHA-256 (cliente)", 11, 90, false, 1},
    {"ARCHIVO", "Archivo (cliente)", 102, kAnchoReporte - 102, false, 1},
};
// Height of one row of columns. A run takes two rows, so the detail band is 9.0 high.
constexpr double kAltoFila = 4.5;

std::unique_ptr<db::ClientDataSet> Corridas()
{
    QStringList lLstCampos;
    // The fields follow the order of kColumnas, the order in which the constructor lists the
    // values of each record.
    for (const TColumnaReporte &lColumna : kColumnas)
        lLstCampos << QString::fromLatin1(lColumna.campo);
    return ListaEnMemoria(lLstCampos);
}

} // namespace

TRptHistorialOrvalt::TRptHistorialOrvalt(const QList<TExportacionRegistrada> &pRegistros,
                                         qint16 pInEmpresa, const QString &pStUsuario,
                                         QObject *AOwner)
    : QObject(AOwner), FCdsCorridas(Corridas()), FRpt(new report::Report(this))
{
    // The values go in by position, matching kColumnas: a column added or moved there needs the
    // same change here. A repiteA of 0 means the run repeats none and prints blank instead of "0".
    for (const TExportacionRegistrada &lCorrida : pRegistros)
        FCdsCorridas->appendRecord(
            {QString::number(lCorrida.numero), lCorrida.TextoRegistro(), lCorrida.usuario,
             lCorrida.fechaProceso.toString(QStringLiteral("dd/MM/yyyy")), lCorrida.TextoEstado(),
             QString::number(lCorrida.lineas), lCorrida.debito, lCorrida.credito,
             lCorrida.Cuadra() ? QStringLiteral("sí") : QStringLiteral("no"),
             lCorrida.repiteA == 0 ? QString() : QString::number(lCorrida.repiteA), lCorrida.sha256,
             lCorrida.archivo});
    // Appending leaves the set on its last record, so it is moved back to the first before the
    // report gets it.
    FCdsCorridas->first();

    report::Report &lRpt = *FRpt;
    lRpt.setObjectName(QStringLiteral("RptHistorial"));
    lRpt.setTitle(QStringLiteral("Historial de exportaciones"));
    lRpt.pageSettings() = report::PageSettings::letter();
    // The report receives a bare pointer. FCdsCorridas keeps ownership, so the set must stay alive
    // as long as the report is shown.
    lRpt.setDataSet(QStringLiteral("CdsCorridas"), FCdsCorridas.get());

    report::Band &lCabecera =
        lRpt.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 27.0);
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(0, 0, 140, 7),
                      QStringLiteral("Historial de exportaciones"), FuenteArial(15, true));
    SelloDePagina(lCabecera);
    lCabecera.addMemo(QStringLiteral("MemEmpresa"), QRectF(0, 8, kAnchoReporte, 5),
                      QStringLiteral("Empresa %1, corridas registradas en el servidor: %2")
                          .arg(pInEmpresa)
                          .arg(pRegistros.size()),
                      FuenteArial(11));
    lCabecera.addMemo(QStringLiteral("MemAviso"), QRectF(0, 13, kAnchoReporte, 4.5),
                      QStringLiteral("El servidor da el momento, el usuario y la fecha; las "
                                     "columnas \"(cliente)\" son lo que informó el cliente."),
                      FuenteArial(9));
    // Two rows of headings, 4.5 each from 18, end at 27, the full height of the header band. A
    // taller heading or a third row needs a higher band.
    TitulosDeColumnas(lCabecera, kColumnas, 18, kAltoFila, 9);

    report::Band &lCorridas =
        lRpt.addBand(report::BandKind::MasterData, QStringLiteral("MasterData1"), 2 * kAltoFila);
    lCorridas.setDataSetName(QStringLiteral("CdsCorridas"));
    CamposDeColumnas(lCorridas, QStringLiteral("CdsCorridas"), kColumnas, kAltoFila, 9);

    PieDeReporte(lRpt, pStUsuario, QStringLiteral("ZOrvalt"), false);
}

// Defaulted here because the header only forward-declares db::ClientDataSet, and unique_ptr needs
// the complete type to delete it.
TRptHistorialOrvalt::~TRptHistorialOrvalt() = default;

void TRptHistorialOrvalt::Mostrar(QWidget *pPadre)
{
    FRpt->showReport(pPadre);
}
