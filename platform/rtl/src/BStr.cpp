// Counted UTF-16 strings: [quint32 byte length][characters][NUL], the pointer
// handed out points at the characters.
#include "rtl/BStr.h"

#include "rtl/Exception.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace rtl
{

namespace
{

constexpr size_t prefixSize = sizeof(quint32);

// Steps back over the prefix to the start of the malloc block, so s must be non-null and come from
// bstrAllocLen.
char *blockOf(BSTR s)
{
    return reinterpret_cast<char *>(s) - prefixSize;
}

} // namespace

// The caller owns the result and releases it with bstrFree. A null chars gives len zeroed
// characters to fill in later, and len 0 still gives an allocated block.
BSTR bstrAllocLen(const char16_t *chars, int len)
{
    if (len < 0)
        throw Exception(QStringLiteral("Longitud de texto no válida: %1").arg(len));
    // The byte length must fit the 32-bit prefix.
    if (size_t(len) > (std::numeric_limits<quint32>::max() - prefixSize) / sizeof(char16_t) - 1)
        throw OutOfMemory(QStringLiteral("Memoria insuficiente"));
    // Leaves out the terminator: "abc" records 6 in a block of 4 + 6 + 2 = 12 bytes.
    const size_t bytes = size_t(len) * sizeof(char16_t);
    char *block = static_cast<char *>(std::malloc(prefixSize + bytes + sizeof(char16_t)));
    if (!block)
        throw OutOfMemory(QStringLiteral("Memoria insuficiente"));
    const quint32 byteLength = quint32(bytes);
    std::memcpy(block, &byteLength, prefixSize);
    auto *text = reinterpret_cast<char16_t *>(block + prefixSize);
    if (chars)
        std::memcpy(text, chars, bytes);
    else
        std::memset(text, 0, bytes);
    text[len] = u'\0';
    return text;
}

BSTR bstrAlloc(const QString &text)
{
    return bstrAllocLen(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()));
}

void bstrFree(BSTR s)
{
    if (s)
        std::free(blockOf(s));
}

// The old block is freed, so target must be null or own a string allocated here.
void bstrAssign(BSTR &target, const QString &text)
{
    BSTR fresh = bstrAlloc(text); // allocate first: a failure leaves target as it was
    bstrFree(target);
    target = fresh;
}

quint32 bstrByteLen(BSTR s)
{
    if (!s)
        return 0;
    quint32 byteLength;
    std::memcpy(&byteLength, blockOf(s), prefixSize);
    return byteLength;
}

// Halves the stored byte count, so null gives 0.
int bstrLen(BSTR s)
{
    return int(bstrByteLen(s) / sizeof(char16_t));
}

QString bstrToQString(BSTR s)
{
    if (!s)
        return QString();
    // Passing the length keeps characters that follow an embedded NUL.
    return QString::fromUtf16(s, bstrLen(s));
}

} // namespace rtl
