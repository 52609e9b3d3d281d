#pragma once
// The error of the report engine: a malformed expression, an unknown
// variable, data set or field, a file that cannot be written.

#include "report/ReportExport.h"
#include "rtl/Exception.h"

namespace report
{

class LURIEN_REPORT_EXPORT ReportError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("EReportError"); }
};

} // namespace report
