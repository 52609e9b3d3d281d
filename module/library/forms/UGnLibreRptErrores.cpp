#include "library/forms/UGnLibreRptErrores.h"

#include "report/Color.h"
#include "report/Report.h"

namespace
{

// The printable width of letter paper with 10 mm margins.
constexpr double kAncho = 215.9 - 2 * 10.0;
// Light grey behind every other line of the lists.
constexpr quint32 kColorLineaImpar = 15329769;

QFont Arial(int pInPixeles, bool pBoNegrita = false, bool pBoCursiva = false)
{
    return report::pixelFont(QStringLiteral("Arial"), pInPixeles, pBoNegrita, pBoCursiva);
}

// A master band with one line per row of a list: tags rendered, the line
// as tall as its text, odd lines on grey.
void BandaDeLista(report::Report &pRpt, const QString &pStBanda, const QString &pStDatos)
{
    report::Band &lBanda = pRpt.addBand(report::BandKind::MasterData, pStBanda, 5.0);
    lBanda.setDataSetName(pStDatos);
    report::Memo &lMemo =
        lBanda.addMemo(QStringLiteral("Mem") + pStDatos, QRectF(0, 0, kAncho, 5),
                       QStringLiteral("[%1.\"TXT_ERRO\"]").arg(pStDatos), Arial(11));
    lMemo.allowTags = true;
    lMemo.stretch = true;
    lMemo.highlight = {QStringLiteral("(<LINE> MOD 2)<>0"),
                       report::colorFromValue(kColorLineaImpar)};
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
    report::Picture &lLogo = lCabecera.addPicture(QStringLiteral("PicLogo"), QRectF(0, 0, 30, 24));
    lLogo.dataSetName = QStringLiteral("QryGnEmpre");
    lLogo.fieldName = QStringLiteral("BMP_REPO");
    lCabecera.addMemo(QStringLiteral("MemNomEmpr"), QRectF(34, 0, 120, 6),
                      QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), Arial(13, true));
    lCabecera.addMemo(QStringLiteral("MemNitEmpr"), QRectF(34, 6, 120, 5),
                      QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), Arial(11));
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(34, 12, 120, 5),
                      QStringLiteral("[gStTituloReporte]"), Arial(11));
    lCabecera
        .addMemo(QStringLiteral("MemDefinicion"), QRectF(34, 18, 120, 5),
                 QStringLiteral("[gStRptDefinicion]"), Arial(11))
        .stretch = true;
    const Qt::Alignment lDerecha = Qt::AlignRight | Qt::AlignTop;
    lCabecera.addPageStamp(kAncho, Arial(8));

    BandaDeLista(*lRpt, QStringLiteral("MasterData1"), QStringLiteral("CdsRptErrores"));
    BandaDeLista(*lRpt, QStringLiteral("MasterData2"), QStringLiteral("QryGnDloge"));

    report::Band &lPie =
        lRpt->addBand(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 6.0);
    lPie.addMemo(QStringLiteral("MemUsuario"), QRectF(0, 0, 70, 5),
                 QStringLiteral("Usuario: [gStCodUsua]"), Arial(11));
    lPie.addMemo(QStringLiteral("MemFabricante"), QRectF(72, 0, 50, 5), QStringLiteral("Norvane"),
                 Arial(11, false, true), Qt::AlignHCenter | Qt::AlignTop);
    lPie.addMemo(QStringLiteral("MemPrograma"), QRectF(kAncho - 70, 0, 70, 5),
                 QStringLiteral("LurieN: [gStNomProg]"), Arial(11), lDerecha);
    return lRpt;
}
