/*
 * Converts by shifting 8-bit channels: 255 is pure red, 65280 pure green; alpha is not carried.
 */
#include "report/Color.h"

namespace report
{

QColor colorFromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 colorValue(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

} // namespace report
