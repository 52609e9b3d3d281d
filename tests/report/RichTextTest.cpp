/*
 * Checks how text with simple style tags is split into plain text and styled spans. The cases run
 * through parseTags, and describe() flattens the result into one string, so a single comparison
 * covers both the text and its styles. plainText is tested apart, as the path that leaves tags
 * alone.
 */
#include "report/RichText.h"

#include <gtest/gtest.h>

using report::parseTags;
using report::StyledText;
using report::TextStyle;

namespace
{

// The text written back with one letter per style, e.g. "12|b  msg|" for
// "<b>12</b>  msg", so a table row shows plain text and styles at once.
QString describe(const StyledText &text)
{
    // Each span becomes its text, a bar, its style letters and a semicolon, so unstyled text ends
    // in "|;" and no spans give an empty string.
    QString out;
    for (const auto &span : text.spans) {
        QString flags;
        if (span.style.bold)
            flags += u'b';
        if (span.style.italic)
            flags += u'i';
        if (span.style.underline)
            flags += u'u';
        out += text.plain.mid(span.start, span.length) + u'|' + flags + u';';
    }
    return out;
}

struct TagCase {
    const char *input;
    const char *expected;
};

class TagsTest : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(TagsTest, RendersTheSimpleTagsAndKeepsEverythingElse)
{
    const QString input = QString::fromUtf8(GetParam().input);
    EXPECT_EQ(describe(parseTags(input)), QString::fromUtf8(GetParam().expected))
        << GetParam().input;
}

// Tags need not be nested properly: in <b>a<i>b</b>c</i>d the c is italic only. Repeated tags are
// counted, so the first </b> of <b><b>a</b>b</b>c does not end the bold, and a and b share one
// span. A closing tag without an opening one has no effect.
INSTANTIATE_TEST_SUITE_P(Cases, TagsTest,
                         ::testing::Values(TagCase{"<b>12</b>  Falta el NIT",
                                                   "12|b;  Falta el NIT|;"},
                                           TagCase{"<B>x</B><I>y</I><U>z</U>", "x|b;y|i;z|u;"},
                                           TagCase{"<b>a<i>b</b>c</i>d", "a|b;b|bi;c|i;d|;"},
                                           TagCase{"<b><b>a</b>b</b>c", "ab|b;c|;"},
                                           TagCase{"a < b y c > d", "a < b y c > d|;"},
                                           TagCase{"<br><font>x</font>", "<br><font>x</font>|;"},
                                           TagCase{"</b>x<b>", "x|;"}, TagCase{"<b>", ""},
                                           TagCase{"Año <i>2024</i>", "Año |;2024|i;"}));

TEST(PlainText, KeepsTagsAsText)
{
    const StyledText text = report::plainText(QStringLiteral("<b>1</b>"));
    EXPECT_EQ(text.plain, QStringLiteral("<b>1</b>"));
    ASSERT_EQ(text.spans.size(), 1);
    EXPECT_EQ(text.spans.at(0).style, TextStyle{});
}

} // namespace
