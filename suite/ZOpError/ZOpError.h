#pragma once
// The function of libZOpError.so ("ZOpError.dll"), as its callers resolve it
// by name.

#include "rtl/BStr.h"

#include <QtGlobal>

#include <exception>

extern "C" {
// Shows the error in the suite's error window over the window pHandle (a
// native window id; 0 for none), captioned pStTitulo. pChTipo is the kind of
// error: 'R' out of resources, 'D' database, 'C' conversion, 'X' any other,
// 'G' none (pError null). Returns when the user closes the window.
using TPGnMostrarError = void (*)(quintptr pHandle, rtl::BSTR pStTitulo, char16_t pChTipo,
                                  const std::exception *pError);
}
