// The error report: the in-memory list and the session's database log.
#include "library/UGnLibre.h"
#include "library/forms/UGnLibreRptErrores.h"

#include "data/USClientDataSet.h"

#include "db/ClientDataSet.h"
#include "report/Report.h"

void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, db::ClientDataSet *pQryGnEmpre,
                                  bool pBoCliente)
{
    Q_UNUSED(pBoCliente);
    RptErrores->setDataSet(QStringLiteral("QryGnEmpre"), pQryGnEmpre);
    RptErrores->setDataSet(QStringLiteral("CdsRptErrores"), CdsRptErrores);
    RptErrores->setDataSet(QStringLiteral("QryGnDloge"), QryGnDloge);

    QryGnDloge->setRemoteServer(pQryGnEmpre ? pQryGnEmpre->remoteServer() : nullptr);
    QryGnDloge->close();
    QryGnDloge->params()
        .paramByName(QStringLiteral("PSM_COD_EMPR"))
        .setAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->params().paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(pInSessionID);
    QryGnDloge->open();

    RptErrores->setTitle(QStringLiteral("Reporte Errores"));
    RptErrores->showReport();
}

void TDtmGnLibre::RptErroresGetValue(const QString &VarName, rtl::Variant &Value)
{
    if (VarName == u"gStCodUsua")
        Value = gStCodUsua;
    else if (VarName == u"gStNomProg")
        Value = gStCodProg;
    else if (VarName == u"gStTituloReporte")
        Value = gStTituloRpt == u" " ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == u"gStRptDefinicion")
        Value = gStRptDefinicion;
}

// Every library gets its error report, its variables answered by the library.
namespace
{
const bool kRegistrado = [] {
    RegistrarRptErrores([](TDtmGnLibre &pLibreria) {
        report::Report *lRpt = CrearRptErrores(&pLibreria);
        lRpt->onGetValue = [&pLibreria](const QString &VarName, rtl::Variant &Value) {
            pLibreria.RptErroresGetValue(VarName, Value);
        };
        return lRpt;
    });
    return true;
}();
} // namespace
