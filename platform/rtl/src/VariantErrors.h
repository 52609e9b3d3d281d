#pragma once
// The variant errors with the platform's messages. Internal to the run-time
// library.

#include "rtl/Variant.h"

namespace rtl
{

// "Could not convert variant of type (<from>) into type (<to>)"
[[noreturn]] void raiseCannotConvert(VarType from, VarType to);
// "Overflow while converting variant of type (<from>) into type (<to>)"
[[noreturn]] void raiseOverflow(VarType from, VarType to);
// "Variant is not an array"
[[noreturn]] void raiseNotArray();
// "Variant or safe array index out of bounds"
[[noreturn]] void raiseIndexOutOfBounds();
// "Invalid variant operation"
[[noreturn]] void raiseInvalidOperation();

} // namespace rtl
