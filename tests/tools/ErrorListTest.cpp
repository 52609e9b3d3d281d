// The run's error list gives back every message as it was given, in order,
// however many there are and whatever their characters.
#include "ErrorList.h"

#include <gtest/gtest.h>

namespace exportcli
{

namespace
{

TEST(ErrorList, GivesBackEveryMessageInItsOrder)
{
    const QStringList messages{
        QStringLiteral("'NIT-7A' no es un valor de punto flotante válido"),
        QString(),
        QStringLiteral("texto con ñ, € y 😀"),
        QString(3 << 20, u'x'), // longer than a chunk
        QStringLiteral("después del largo"),
    };
    ErrorList list;
    for (const QString &message : messages)
        list.append(message);
    EXPECT_EQ(list.size(), messages.size());
    EXPECT_EQ(list.toStringList(), messages);
    EXPECT_EQ(list.at(3).size(), 3 << 20);
}

TEST(ErrorList, ManyMessagesAcrossCompressedChunks)
{
    // About 9 MiB of text: the messages fill many chunks, each compressed
    // once full, and a message that does not fit in what is left of a chunk
    // starts the next whole. Read out of order, then in order.
    const auto message = [](int i) {
        return QStringLiteral("'NIT-%1A' no es un valor de punto flotante válido").arg(i);
    };
    ErrorList list;
    constexpr int count = 150000;
    qsizetype rawBytes = 0;
    for (int i = 0; i < count; ++i) {
        list.append(message(i));
        rawBytes += message(i).toUtf8().size();
    }
    ASSERT_EQ(list.size(), count);
    for (const int i : {count - 1, 0, 74999, 1, 20000, 20001, count - 2})
        EXPECT_EQ(list.at(i), message(i));
    const QStringList all = list.toStringList();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(all.at(i), message(i));
    // Held compressed: far less than the texts themselves.
    EXPECT_LT(list.memoryUsage(), rawBytes / 3);
}

TEST(ErrorList, EmptyAndFromAList)
{
    EXPECT_TRUE(ErrorList().isEmpty());
    EXPECT_EQ(ErrorList().size(), 0);
    const ErrorList two{QStringLiteral("uno"), QStringLiteral("dos")};
    EXPECT_FALSE(two.isEmpty());
    EXPECT_EQ(two.toStringList(), (QStringList{"uno", "dos"}));
}

} // namespace

} // namespace exportcli
