#pragma once
// The error report of the shared process library: RptErrores, the
// in-memory error list and the session's database log of a TDtmGnLibre.

#include "rtl/Variant.h"

#include <QString>

class TDtmGnLibre;
namespace db
{
class ClientDataSet;
}
namespace report
{
class Report;
}

// The library's error report, made on first use (owned by the library, its
// variables answered by RptErroresGetValue); the same report afterwards.
report::Report &RptErrores(TDtmGnLibre &pLibreria);

// Shows the error report of the in-memory list and of the session's log.
void GenerarRptError(TDtmGnLibre &pLibreria, qint32 pInSessionID, db::ClientDataSet *pQryGnEmpre,
                     bool pBoCliente);

// The report's variables the library answers; others are left Empty.
void RptErroresGetValue(const TDtmGnLibre &pLibreria, const QString &VarName, rtl::Variant &Value);
