/*
 * Throws a ConversionError and catches it as the base Exception, checking that message, what() and
 * the class name "EConvertError" come through.
 */
#include <gtest/gtest.h>

#include "rtl/Exception.h"

TEST(Exception, KeepsItsMessageAndClass)
{
    try {
        throw rtl::ConversionError(QStringLiteral("'x' no es un número"));
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'x' no es un número"));
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        EXPECT_STREQ(e.what(), "'x' no es un número");
    }
}
