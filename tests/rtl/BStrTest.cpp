/*
 * Checks the memory layout and the helper functions of a length-prefixed UTF-16 string: a 32-bit
 * byte count directly before the characters, then the characters, then a nul. The layout test
 * reads that count from raw memory and compares it with what the length helpers report. The other
 * tests cover embedded nuls, null pointers, zero-filled allocation and replacement of an output
 * value.
 */
#include <gtest/gtest.h>

#include "rtl/BStr.h"
#include "rtl/Exception.h"

#include <cstring>

using namespace rtl;

namespace
{

// The count lies four bytes before the pointer, so s must not be null. memcpy reads it without
// relying on alignment or on a cast to quint32 pointer.
quint32 prefixOf(BSTR s)
{
    quint32 stored;
    std::memcpy(&stored, reinterpret_cast<const char *>(s) - sizeof(quint32), sizeof stored);
    return stored;
}

} // namespace

TEST(BStr, LayoutIsByteLengthThenCharactersThenNul)
{
    const struct {
        QString text;
        quint32 byteLength;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("ZOrvalt"), 14},
        {QStringLiteral("Niño ñandú"), 20},
        {QStringLiteral("a\U0001F600b"), 8}, // a surrogate pair counts two units
    };
    for (const auto &c : cases) {
        UniqueBStr s(bstrAlloc(c.text));
        ASSERT_NE(s.get(), nullptr) << c.text.toStdString();
        EXPECT_EQ(prefixOf(s.get()), c.byteLength) << c.text.toStdString();
        EXPECT_EQ(bstrByteLen(s.get()), c.byteLength);
        EXPECT_EQ(bstrLen(s.get()), int(c.byteLength / 2));
        EXPECT_EQ(std::memcmp(s.get(), c.text.utf16(), c.byteLength), 0);
        // The terminator sits just past the counted characters and is not part of the byte length.
        EXPECT_EQ(s.get()[c.text.size()], u'\0');
        EXPECT_EQ(bstrToQString(s.get()), c.text);
    }
}

TEST(BStr, KeepsEmbeddedNulsToItsStoredLength)
{
    const char16_t chars[] = {u'A', u'\0', u'B'};
    UniqueBStr s(bstrAllocLen(chars, 3));
    // A scan for the first nul would give 1, so 3 shows that the length comes from the stored
    // count.
    EXPECT_EQ(bstrLen(s.get()), 3);
    const QString text = bstrToQString(s.get());
    EXPECT_EQ(text.size(), 3);
    EXPECT_EQ(text, QString::fromUtf16(chars, 3));
}

TEST(BStr, NullStandsForTheEmptyText)
{
    EXPECT_EQ(bstrLen(nullptr), 0);
    EXPECT_EQ(bstrByteLen(nullptr), 0u);
    EXPECT_TRUE(bstrToQString(nullptr).isEmpty());
    bstrFree(nullptr); // accepted
}

TEST(BStr, AllocLenWithoutCharactersIsZeroFilled)
{
    UniqueBStr s(bstrAllocLen(nullptr, 4));
    EXPECT_EQ(bstrLen(s.get()), 4);
    // Index 4 is the terminator, so five units are checked for four characters.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(s.get()[i], u'\0');
    EXPECT_THROW(bstrAllocLen(nullptr, -1), Exception);
}

TEST(BStr, AssignReplacesAnOutputValue)
{
    BSTR out = nullptr;
    bstrAssign(out, QStringLiteral("{EAF46695-FA22-4612-BA90-F218CBD6FE59}"));
    EXPECT_EQ(bstrToQString(out), QStringLiteral("{EAF46695-FA22-4612-BA90-F218CBD6FE59}"));
    // out still holds the 38-character text here. The new value must replace it whole, leaving a
    // length of 16.
    bstrAssign(out, QStringLiteral("f41e0b2957cd6e08"));
    EXPECT_EQ(bstrLen(out), 16);
    EXPECT_EQ(bstrToQString(out), QStringLiteral("f41e0b2957cd6e08"));
    bstrFree(out);
}
