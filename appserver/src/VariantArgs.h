#pragma once
// Reading the arrays that late-bound operations receive: elements counted
// from the array's low bound, whatever it is.

#include "rtl/Variant.h"

namespace appserver
{

// Elements of an array; 0 for any other value.
int elementCount(const rtl::Variant &value);
// The element at a position counted from 0; Empty when there is none.
rtl::Variant element(const rtl::Variant &array, int position);
// An array 0..n-1 of the values.
rtl::Variant arrayOf(const QList<rtl::Variant> &values);

} // namespace appserver
