#include "export/forms/UOrvaltHistorial.h"

#include "db/ClientDataSet.h"
#include "report/Color.h"
#include "report/Report.h"

namespace
{

// The printable width of letter paper with 10 mm margins.
constexpr double kAncho = 215.9 - 2 * 10.0;
constexpr quint32 kColorLineaImpar = 15329769;
const Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignTop;

QFont Arial(int pInPixeles, bool pBoNegrita = false)
{
    return report::pixelFont(QStringLiteral("Arial"), pInPixeles, pBoNegrita, false);
}

// One column of a run's line: its heading in the page header, its field in
// the band. The first row of columns holds the server's facts and the
// client's figures; the second, the client's file.
struct TColumna {
    const char *campo;
    const char *titulo;
    double x, ancho;
    int fila;
    bool derecha;
};
constexpr TColumna kColumnas[] = {
    {"NUMERO", "Nro.", 0, 10, 0, true},
    {"REGISTRO", "Registrada", 11, 25, 0, false},
    {"USUARIO", "Usuario", 37, 16, 0, false},
    {"FECHA", "Fecha", 54, 17, 0, false},
    {"ESTADO", "Estado", 72, 17, 0, false},
    {"LINEAS", "Líneas (cliente)", 90, 20, 0, true},
    {"DEBITO", "Débito (cliente)", 111, 26, 0, true},
    {"CREDITO", "Crédito (cliente)", 138, 26, 0, true},
    {"CUADRA", "Cuadra", 165, 11, 0, false},
    {"REPITE", "Repite", 177, kAncho - 177, 0, false},
    {"SHA256", "SHA-256 (cliente)", 11, 90, 1, false},
    {"ARCHIVO", "Archivo (cliente)", 102, kAncho - 102, 1, false},
};
constexpr double kAltoFila = 4.5;

std::unique_ptr<db::ClientDataSet> Corridas()
{
    db::FieldDefs lDefiniciones;
    for (const TColumna &lColumna : kColumnas)
        lDefiniciones.append({.name = QString::fromLatin1(lColumna.campo),
                              .type = db::FieldType::WideString,
                              .size = 1024});
    auto lCds = std::make_unique<db::ClientDataSet>();
    lCds->setFieldDefs(lDefiniciones);
    lCds->createDataSet();
    return lCds;
}

} // namespace

TRptHistorialOrvalt::TRptHistorialOrvalt(const QList<TExportacionRegistrada> &pRegistros,
                                         qint16 pInEmpresa, const QString &pStUsuario,
                                         QObject *AOwner)
    : QObject(AOwner), FCdsCorridas(Corridas()), FRpt(new report::Report(this))
{
    for (const TExportacionRegistrada &lCorrida : pRegistros)
        FCdsCorridas->appendRecord(
            {QString::number(lCorrida.numero), lCorrida.TextoRegistro(), lCorrida.usuario,
             lCorrida.fechaProceso.toString(QStringLiteral("dd/MM/yyyy")), lCorrida.TextoEstado(),
             QString::number(lCorrida.lineas), lCorrida.debito, lCorrida.credito,
             lCorrida.Cuadra() ? QStringLiteral("sí") : QStringLiteral("no"),
             lCorrida.repiteA == 0 ? QString() : QString::number(lCorrida.repiteA), lCorrida.sha256,
             lCorrida.archivo});
    FCdsCorridas->first();

    report::Report &lRpt = *FRpt;
    lRpt.setObjectName(QStringLiteral("RptHistorial"));
    lRpt.setTitle(QStringLiteral("Historial de exportaciones"));
    lRpt.pageSettings() = report::PageSettings::letter();
    lRpt.setDataSet(QStringLiteral("CdsCorridas"), FCdsCorridas.get());

    report::Band &lCabecera =
        lRpt.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 27.0);
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(0, 0, 140, 7),
                      QStringLiteral("Historial de exportaciones"), Arial(15, true));
    lCabecera.addPageStamp(kAncho, Arial(8));
    lCabecera.addMemo(QStringLiteral("MemEmpresa"), QRectF(0, 8, kAncho, 5),
                      QStringLiteral("Empresa %1, corridas registradas en el servidor: %2")
                          .arg(pInEmpresa)
                          .arg(pRegistros.size()),
                      Arial(11));
    lCabecera.addMemo(QStringLiteral("MemAviso"), QRectF(0, 13, kAncho, 4.5),
                      QStringLiteral("El servidor da el momento, el usuario y la fecha; las "
                                     "columnas \"(cliente)\" son lo que informó el cliente."),
                      Arial(9));
    for (const TColumna &lColumna : kColumnas)
        lCabecera.addMemo(
            QStringLiteral("MemTit") + QString::fromLatin1(lColumna.campo),
            QRectF(lColumna.x, 18 + lColumna.fila * kAltoFila, lColumna.ancho, kAltoFila),
            QString::fromUtf8(lColumna.titulo), Arial(9, true),
            lColumna.derecha ? kDerecha : Qt::AlignLeft | Qt::AlignTop);

    report::Band &lCorridas =
        lRpt.addBand(report::BandKind::MasterData, QStringLiteral("MasterData1"), 2 * kAltoFila);
    lCorridas.setDataSetName(QStringLiteral("CdsCorridas"));
    for (const TColumna &lColumna : kColumnas) {
        report::Memo &lMemo = lCorridas.addMemo(
            QStringLiteral("Mem") + QString::fromLatin1(lColumna.campo),
            QRectF(lColumna.x, lColumna.fila * kAltoFila, lColumna.ancho, kAltoFila),
            QStringLiteral("[CdsCorridas.\"%1\"]").arg(QString::fromLatin1(lColumna.campo)),
            Arial(9), lColumna.derecha ? kDerecha : Qt::AlignLeft | Qt::AlignTop);
        lMemo.highlight = {QStringLiteral("(<LINE> MOD 2)<>0"),
                           report::colorFromValue(kColorLineaImpar)};
    }

    report::Band &lPie =
        lRpt.addBand(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 6.0);
    lPie.addMemo(QStringLiteral("MemUsuario"), QRectF(0, 0, 70, 5),
                 QStringLiteral("Usuario: %1").arg(pStUsuario), Arial(11));
    lPie.addMemo(QStringLiteral("MemPrograma"), QRectF(kAncho - 70, 0, 70, 5),
                 QStringLiteral("LurieN: ZOrvalt"), Arial(11), kDerecha);
}

TRptHistorialOrvalt::~TRptHistorialOrvalt() = default;

void TRptHistorialOrvalt::Mostrar(QWidget *pPadre)
{
    FRpt->showReport(pPadre);
}
