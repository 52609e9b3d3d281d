#pragma once
// Counted UTF-16 strings in the BSTR layout: a 32-bit byte length sits
// immediately in front of the characters, which end with a NUL. The pointer
// points at the first character. A null BSTR stands for the empty text.
// Strings are allocated and freed through these helpers only.

#include "rtl/RtlExport.h"

#include <QString>
#include <memory>

namespace rtl
{

using BSTR = char16_t *;

// A new counted copy of the text (never null, also for an empty text).
// OutOfMemory when the allocation fails.
LURIEN_RTL_EXPORT BSTR bstrAlloc(const QString &text);
// A new counted string of len UTF-16 units copied from chars, or zero-filled
// when chars is null. A negative length raises rtl::Exception.
LURIEN_RTL_EXPORT BSTR bstrAllocLen(const char16_t *chars, int len);
// Frees a string made by these helpers; null is accepted.
LURIEN_RTL_EXPORT void bstrFree(BSTR s);
// Frees what target holds and makes it a new copy of the text: the way an
// output argument of the counted string type receives its value.
LURIEN_RTL_EXPORT void bstrAssign(BSTR &target, const QString &text);
// Length in UTF-16 units (0 for null).
LURIEN_RTL_EXPORT int bstrLen(BSTR s);
// Length in bytes, as stored in front of the characters (0 for null).
LURIEN_RTL_EXPORT quint32 bstrByteLen(BSTR s);
// The text, to its stored length (embedded NULs kept); null gives "".
LURIEN_RTL_EXPORT QString bstrToQString(BSTR s);

struct BStrDeleter {
    void operator()(char16_t *s) const { bstrFree(s); }
};
// Owns one counted string and frees it when it goes.
using UniqueBStr = std::unique_ptr<char16_t, BStrDeleter>;

} // namespace rtl
