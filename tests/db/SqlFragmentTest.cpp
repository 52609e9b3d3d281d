// Conditions written inside parentheses after AND: what would let one reach
// past them, as the engines read quotes, comments and parentheses.
#include "db/SqlFragment.h"

#include <gtest/gtest.h>

#include <QList>

namespace
{

TEST(GroupEscape, QuotedTextCountsForNothing)
{
    using db::GroupEscape;
    // Equal numbers of parentheses are not enough: "1=1) OR (1=1" has one of each, but its first
    // one closes the group around the condition. The EngineQuote cases use quoting that not every
    // engine reads alike, such as $q$, brackets, backticks and E'', so where the text ends depends
    // on the engine. In 'E' || 'x' the E is itself quoted and is no prefix.
    const QList<std::pair<QString, GroupEscape>> cases{
        {"VAL_TRAN > 1000", GroupEscape::None},
        {"NAT_TRAN = 'D' OR COD_EMPR = 2", GroupEscape::None},
        {"(A = 1 OR B = 2) AND (C IN (1, 2))", GroupEscape::None},
        {"OBS_ERVA LIKE '%UNION TEMPORAL%'", GroupEscape::None},
        {"OBS_ERVA LIKE '%--%' OR OBS_ERVA LIKE '/*%'", GroupEscape::None},
        {"OBS_ERVA = ') OR (1=1'", GroupEscape::None},
        {"OBS_ERVA = 'O''Neil; ok'", GroupEscape::None},
        {"\"COD_CUEN\" = '5105'", GroupEscape::None},
        {"NOMBRE = 'E' || 'x'", GroupEscape::None},
        {"1=1) OR (1=1", GroupEscape::ClosingParenthesis},
        {") OR (1=1", GroupEscape::ClosingParenthesis},
        {"(1=1", GroupEscape::OpenParenthesis},
        {"OBS_ERVA = 'abierta", GroupEscape::OpenQuote},
        {"\"COD_CUEN = 1", GroupEscape::OpenQuote},
        {"1=1 -- ) OR (1=1", GroupEscape::Comment},
        {"1=1 /* ) */", GroupEscape::Comment},
        {"1=1; DELETE FROM NM_SAPMC", GroupEscape::Semicolon},
        {"OBS_ERVA = $q$ ' $q$) OR (1=1 OR '", GroupEscape::EngineQuote},
        {"[x'] = 1) OR (1=1 OR [']", GroupEscape::EngineQuote},
        {"`x'` = 1", GroupEscape::EngineQuote},
        {"OBS_ERVA = E'\\'') OR (1=1 OR OBS_ERVA = '", GroupEscape::EngineQuote},
    };
    for (const auto &[condition, escape] : cases)
        EXPECT_EQ(db::groupEscape(condition), escape) << condition.toStdString();
}

TEST(FragmentWords, NamesAndKeywordsOutsideQuotes)
{
    // The dot separates T from OBS_ERVA, while the underscore stays within the word. The comment
    // hides DROP only up to the line break, so OR is listed again; the quoted DELETE and the
    // number 1 are left out.
    EXPECT_EQ(db::fragmentWords("AND T.OBS_ERVA LIKE '%UNION SELECT%' -- DROP\n OR \"DELETE\" = 1"),
              (QStringList{"AND", "T", "OBS_ERVA", "LIKE", "OR"}));
}

} // namespace
