/*
 * Checks how text splits into lines and joins back, where joining ends each line with \n whatever
 * break the text had.
 */
#include "db/TextLines.h"

#include <gtest/gtest.h>

TEST(TextLines, TextAndLinesConvertAsStringListsDo)
{
    const struct {
        const char *text;
        // A closing break adds no empty line, so "a\nb\n" gives two, yet "\n" alone gives one
        // empty line.
        QStringList lines;
        const char *textOfLines; // the text the lines give back
    } cases[] = {
        {"", {}, ""},
        {"select 1", {"select 1"}, "select 1\n"},
        {"a\nb\n", {"a", "b"}, "a\nb\n"},
        {"a\r\nb", {"a", "b"}, "a\nb\n"},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}, "a\nb\n\nc\n"},
        {"\n", {""}, "\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(db::textToLines(c.text), c.lines) << c.text;
        EXPECT_EQ(db::linesToText(c.lines).toStdString(), c.textOfLines) << c.text;
    }
}
