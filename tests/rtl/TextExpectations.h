#pragma once
// Compares texts as UTF-8 so that GoogleTest shows them readably when they
// differ (a printer for QString itself would have to be seen by every test
// file of the program), and reads the message of a conversion error.

#include "rtl/Exception.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}
inline std::string utf8(const char *text)
{
    return text;
}

#define EXPECT_TEXT(actual, expected) EXPECT_EQ(utf8(actual), utf8(expected))

// The message of the ConversionError that `call` raises, or "no error".
template <class Call> std::string conversionErrorOf(Call call)
{
    try {
        call();
    } catch (const rtl::ConversionError &e) {
        return utf8(e.message());
    }
    return "no error";
}
