/*
 * Builds the pieces that the process reports have in common and adds them to the band or report
 * passed in, keeping nothing between calls. A table is described once as a span of columns:
 * TitulosDeColumnas and CamposDeColumnas take position, width and alignment from the same entry,
 * so headings and figures line up. The entry's field name also forms the memo names and the
 * expression that reads the data set, so it must match a field there.
 */
#include "library/forms/DisenoReporte.h"

#include "db/ClientDataSet.h"
#include "report/Color.h"
#include "report/Report.h"

namespace
{

// Light grey behind every other line of the lists.
constexpr quint32 kColorLineaImpar = 15329769;

Qt::Alignment Alineacion(const TColumnaReporte &pColumna)
{
    return pColumna.derecha ? kAlineacionDerecha : Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

QFont FuenteArial(int pInPixeles, bool pBoNegrita, bool pBoCursiva)
{
    return report::pixelFont(QStringLiteral("Arial"), pInPixeles, pBoNegrita, pBoCursiva);
}

void SelloDePagina(report::Band &pCabecera)
{
    pCabecera.addPageStamp(kAnchoReporte, FuenteArial(8));
}

void SombrearLineasImpares(report::Memo &pMemo)
{
    pMemo.highlight = {QStringLiteral("(<LINE> MOD 2)<>0"),
                       report::colorFromValue(kColorLineaImpar)};
}

std::unique_ptr<db::ClientDataSet> ListaEnMemoria(const QStringList &pLstCampos)
{
    db::FieldDefs lDefiniciones;
    for (const QString &lStCampo : pLstCampos)
        lDefiniciones.append({.name = lStCampo, .type = db::FieldType::WideString, .size = 1024});
    // The definitions go in before createDataSet, which builds the fields from them. The caller
    // owns the list and gets it open, ready for rows.
    auto lCds = std::make_unique<db::ClientDataSet>();
    lCds->setFieldDefs(lDefiniciones);
    lCds->createDataSet();
    return lCds;
}

void TitulosDeColumnas(report::Band &pCabecera, std::span<const TColumnaReporte> pColumnas,
                       double pY, double pAlto, int pInPixeles)
{
    // A column with fila 1 sits one line lower: with pY 20 and pAlto 4 its heading starts at 24.
    for (const TColumnaReporte &lColumna : pColumnas)
        pCabecera.addMemo(QStringLiteral("MemTit") + QString::fromLatin1(lColumna.campo),
                          QRectF(lColumna.x, pY + lColumna.fila * pAlto, lColumna.ancho, pAlto),
                          QString::fromUtf8(lColumna.titulo), FuenteArial(pInPixeles, true),
                          Alineacion(lColumna));
}

void CamposDeColumnas(report::Band &pBanda, const QString &pStDatos,
                      std::span<const TColumnaReporte> pColumnas, double pAlto, int pInPixeles)
{
    // Data set "Cds" and field "COD" give the expression [Cds."COD"]. Positions count from the top
    // of the band, so there is no pY here.
    for (const TColumnaReporte &lColumna : pColumnas)
        SombrearLineasImpares(pBanda.addMemo(
            QStringLiteral("Mem") + QString::fromLatin1(lColumna.campo),
            QRectF(lColumna.x, lColumna.fila * pAlto, lColumna.ancho, pAlto),
            QStringLiteral("[%1.\"%2\"]").arg(pStDatos, QString::fromLatin1(lColumna.campo)),
            FuenteArial(pInPixeles), Alineacion(lColumna)));
}

void PieDeReporte(report::Report &pRpt, const QString &pStUsuario, const QString &pStPrograma,
                  bool pBoFabricante)
{
    // The three boxes must not overlap on a width of 195.9: they span 0 to 70, 72 to 122 and 125.9
    // to 195.9.
    report::Band &lPie =
        pRpt.addBand(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 6.0);
    lPie.addMemo(QStringLiteral("MemUsuario"), QRectF(0, 0, 70, 5),
                 QStringLiteral("Usuario: ") + pStUsuario, FuenteArial(11));
    if (pBoFabricante)
        lPie.addMemo(QStringLiteral("MemFabricante"), QRectF(72, 0, 50, 5),
                     QStringLiteral("Norvane"), FuenteArial(11, false, true),
                     Qt::AlignHCenter | Qt::AlignTop);
    lPie.addMemo(QStringLiteral("MemPrograma"), QRectF(kAnchoReporte - 70, 0, 70, 5),
                 QStringLiteral("LurieN: ") + pStPrograma, FuenteArial(11), kAlineacionDerecha);
}
