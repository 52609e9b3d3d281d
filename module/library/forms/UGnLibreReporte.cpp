// The error report: the in-memory list and the session's database log.
#include "library/forms/UGnLibreReporte.h"

#include "library/UGnLibre.h"
#include "library/forms/UGnLibreRptErrores.h"

#include "data/USClientDataSet.h"

#include "db/ClientDataSet.h"
#include "report/Report.h"

// Finds the report among the library's direct children by its object name and creates it only when
// there is none, so the value handler is attached once. The handler holds a reference to
// pLibreria, which must therefore outlive the report.
report::Report &RptErrores(TDtmGnLibre &pLibreria)
{
    if (auto *lRpt = pLibreria.findChild<report::Report *>(QStringLiteral("RptErrores"),
                                                           Qt::FindDirectChildrenOnly))
        return *lRpt;
    report::Report *lRpt = CrearRptErrores(&pLibreria);
    lRpt->onGetValue = [&pLibreria](const QString &VarName, rtl::Variant &Value) {
        RptErroresGetValue(pLibreria, VarName, Value);
    };
    return *lRpt;
}

void GenerarRptError(TDtmGnLibre &pLibreria, qint32 pInSessionID, db::ClientDataSet *pQryGnEmpre,
                     bool pBoCliente)
{
    Q_UNUSED(pBoCliente);
    report::Report &lRpt = RptErrores(pLibreria);
    SClientDataSet *lQryGnDloge = pLibreria.QryGnDloge;
    // The report is reused between calls, so the data sets are tied again each time; otherwise it
    // would keep the company data set of an earlier call.
    lRpt.setDataSet(QStringLiteral("QryGnEmpre"), pQryGnEmpre);
    lRpt.setDataSet(QStringLiteral("CdsRptErrores"), pLibreria.CdsRptErrores);
    lRpt.setDataSet(QStringLiteral("QryGnDloge"), lQryGnDloge);

    // The log is read through the same server as the company data; without a company data set the
    // server is cleared.
    lQryGnDloge->setRemoteServer(pQryGnEmpre ? pQryGnEmpre->remoteServer() : nullptr);
    // Closed before the parameters change, so that open fetches the rows of this company and
    // session and not those of the last report.
    lQryGnDloge->close();
    lQryGnDloge->params()
        .paramByName(QStringLiteral("PSM_COD_EMPR"))
        .setAsSmallInt(pLibreria.gSmCodigoEmpresa);
    lQryGnDloge->params().paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(pInSessionID);
    lQryGnDloge->open();

    lRpt.setTitle(QStringLiteral("Reporte Errores"));
    lRpt.showReport();
}

// Supplies the values the report asks for by name; an unknown name leaves Value untouched. A title
// of exactly one blank counts as not set and gives the default, while an empty title is printed
// empty.
void RptErroresGetValue(const TDtmGnLibre &pLibreria, const QString &VarName, rtl::Variant &Value)
{
    if (VarName == u"gStCodUsua")
        Value = pLibreria.gStCodUsua;
    else if (VarName == u"gStNomProg")
        Value = pLibreria.gStCodProg;
    else if (VarName == u"gStTituloReporte")
        Value = pLibreria.gStTituloRpt == u" " ? QStringLiteral("Reporte Errores")
                                               : pLibreria.gStTituloRpt;
    else if (VarName == u"gStRptDefinicion")
        Value = pLibreria.gStRptDefinicion;
}
