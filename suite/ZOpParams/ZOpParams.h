#pragma once
// The functions of libZOpParams.so ("ZOpParams.dll"), as its callers resolve
// them by name: the launch text a menu host leaves for the next program.

#include "rtl/BStr.h"

extern "C" {
// The output receives a new counted copy of the launch text; what it held
// before is freed.
using TGetParams = void (*)(rtl::BSTR *pStParams);
// The library keeps its own copy; a null text clears it.
using TSetParams = void (*)(rtl::BSTR pStParams);
}
