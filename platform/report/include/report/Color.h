#pragma once
// Colours as the suite's report definitions write them: one number holding
// red in the lowest byte, then green, then blue (15329769 is a light grey).

#include "report/ReportExport.h"

#include <QColor>

namespace report
{

LURIEN_REPORT_EXPORT QColor colorFromValue(quint32 value);
quint32 colorValue(const QColor &color);

} // namespace report
