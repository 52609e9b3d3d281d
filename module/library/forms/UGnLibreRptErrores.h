#pragma once
// The layout of the error report RptErrores: the company's header, the
// in-memory error list, the session's database log and the footer.

class QObject;

namespace report
{
class Report;
}

// A new RptErrores owned by pDueno; its data sets are bound by the caller.
report::Report *CrearRptErrores(QObject *pDueno);
