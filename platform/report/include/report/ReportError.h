#pragma once
// The error of the report engine: a malformed expression, an unknown
// variable, data set or field, a file that cannot be written.

#include "rtl/Exception.h"

namespace report
{

class ReportError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("EReportError"); }
};

} // namespace report
