/*
 * Reads array elements by position from 0 and builds arrays from lists.
 */
#include "VariantArgs.h"

#include <QList>

namespace appserver
{

int elementCount(const rtl::Variant &value)
{
    return value.isArray() ? value.arrayCount() : 0;
}

rtl::Variant element(const rtl::Variant &array, int position)
{
    if (position < 0 || position >= elementCount(array))
        return rtl::Variant();
    // In an array with bounds 1 to 3, position 0 reads index 1 and position 2 reads index 3.
    return array.at(array.arrayLow() + position);
}

rtl::Variant arrayOf(const QList<rtl::Variant> &values)
{
    rtl::Variant array = rtl::Variant::array(0, int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i)
        array[i] = values.at(i);
    return array;
}

} // namespace appserver
