/*
 * Builds the page of the error report in code: a header with the company's data, two list bands
 * and a footer. CrearRptErrores adds the bands from top to bottom and refers to data sets and
 * variables only by name, inside texts such as [gStTituloReporte]. The layout therefore holds no
 * data: a data set bound under another name, or a renamed field, leaves its memo without a source.
 * Both lists go through BandaDeLista, which expects a TXT_ERRO field in each.
 */
#include "library/forms/UGnLibreRptErrores.h"

#include "library/forms/DisenoReporte.h"

#include "report/Report.h"

namespace
{

// A master band with one line per row of a list: tags rendered, the line
// as tall as its text, odd lines on grey.
void BandaDeLista(report::Report &pRpt, const QString &pStBanda, const QString &pStDatos)
{
    report::Band &lBanda = pRpt.addBand(report::BandKind::MasterData, pStBanda, 5.0);
    lBanda.setDataSetName(pStDatos);
    // The memo's name and expression both derive from the data set's name: CdsRptErrores gives
    // MemCdsRptErrores with the text [CdsRptErrores."TXT_ERRO"].
    report::Memo &lMemo =
        lBanda.addMemo(QStringLiteral("Mem") + pStDatos, QRectF(0, 0, kAnchoReporte, 5),
                       QStringLiteral("[%1.\"TXT_ERRO\"]").arg(pStDatos), FuenteArial(11));
    lMemo.allowTags = true;
    lMemo.stretch = true;
    SombrearLineasImpares(lMemo);
}

} // namespace

report::Report *CrearRptErrores(QObject *pDueno)
{
    auto *lRpt = new report::Report(pDueno);
    lRpt->setObjectName(QStringLiteral("RptErrores"));
    lRpt->pageSettings() = report::PageSettings::letter();

    report::Variables &lVariables = lRpt->variables();
    for (const char *lNombre :
         {"gStCodUsua", "gStDateFormat", "gStNomProg", "gStRptDefinicion", "gStTituloReporte"})
        lVariables.addVariable(QStringLiteral(" Globales"), QString::fromLatin1(lNombre));
    lVariables.addVariable(QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr"));

    report::Band &lCabecera =
        lRpt->addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 28.0);
    // The logo is 30 wide, so the texts beside it start at 34.
    report::Picture &lLogo = lCabecera.addPicture(QStringLiteral("PicLogo"), QRectF(0, 0, 30, 24));
    lLogo.dataSetName = QStringLiteral("QryGnEmpre");
    lLogo.fieldName = QStringLiteral("BMP_REPO");
    lCabecera.addMemo(QStringLiteral("MemNomEmpr"), QRectF(34, 0, 120, 6),
                      QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), FuenteArial(13, true));
    lCabecera.addMemo(QStringLiteral("MemNitEmpr"), QRectF(34, 6, 120, 5),
                      QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), FuenteArial(11));
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(34, 12, 120, 5),
                      QStringLiteral("[gStTituloReporte]"), FuenteArial(11));
    // The lowest of the four header texts, at 18 to 23 of the band's 28, so a long definition
    // grows downwards without covering the others.
    lCabecera
        .addMemo(QStringLiteral("MemDefinicion"), QRectF(34, 18, 120, 5),
                 QStringLiteral("[gStRptDefinicion]"), FuenteArial(11))
        .stretch = true;
    SelloDePagina(lCabecera);

    BandaDeLista(*lRpt, QStringLiteral("MasterData1"), QStringLiteral("CdsRptErrores"));
    BandaDeLista(*lRpt, QStringLiteral("MasterData2"), QStringLiteral("QryGnDloge"));

    PieDeReporte(*lRpt, QStringLiteral("[gStCodUsua]"), QStringLiteral("[gStNomProg]"));
    return lRpt;
}
