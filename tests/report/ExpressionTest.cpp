/*
 * Checks the evaluation of report expressions and the replacement of bracketed expressions inside
 * text, with small tables in place of real variables and data sets. TableScope answers the lookups
 * the evaluator makes, and ExpressionTest fills it anew before each test. The parameterised suites
 * derive from ExpressionTest, so their cases run against the same tables. Failures are expected as
 * report::ReportError, whether they come from the evaluator or from a lookup.
 */
#include "report/Expression.h"
#include "report/ReportError.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <QHash>

namespace
{

// Names and fields from tables; fields print with a marker, so that a test
// sees whether the printed or the raw value was used.
class TableScope : public report::ExpressionScope
{
public:
    // Keys must be stored in upper case, since the lookups convert the requested name before
    // searching; a key inserted as gStTitulo would not be found.
    QHash<QString, rtl::Variant> names;
    QHash<QString, rtl::Variant> fields; // "DS.FIELD"

    rtl::Variant nameValue(const QString &name) const override
    {
        if (!names.contains(name.toUpper()))
            throw report::ReportError(QStringLiteral("unknown ") + name);
        return names.value(name.toUpper());
    }
    rtl::Variant fieldValue(const QString &dataSet, const QString &field) const override
    {
        const QString key = dataSet.toUpper() + u'.' + field.toUpper();
        if (!fields.contains(key))
            throw report::ReportError(QStringLiteral("unknown ") + key);
        return fields.value(key);
    }
    // Goes through fieldValue, so an unknown field raises here too. COD with the value 12 gives
    // «12».
    QString fieldText(const QString &dataSet, const QString &field) const override
    {
        return u'«' + rtl::varToStr(fieldValue(dataSet, field)) + u'»';
    }
    // For names other than DATE, `text` is left as it was.
    bool nameText(const QString &name, QString &text) const override
    {
        if (name.compare(u"DATE", Qt::CaseInsensitive) != 0)
            return false;
        text = QStringLiteral("hoy");
        return true;
    }
};

class ExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope.names.insert(QStringLiteral("<LINE>"), rtl::Variant(1));
        scope.names.insert(QStringLiteral("GSTTITULO"), rtl::Variant(QStringLiteral("Errores")));
        scope.names.insert(QStringLiteral("DATE"), rtl::Variant(rtl::DateTime(45000.0)));
        scope.fields.insert(QStringLiteral("CDS.TXT_ERRO"), rtl::Variant(QStringLiteral("uno")));
        scope.fields.insert(QStringLiteral("CDS.COD"), rtl::Variant(12));
    }
    TableScope scope;
};

TEST_F(ExpressionTest, OddLineConditionHoldsOnOddLinesOnly)
{
    const QString condition = QStringLiteral("(<LINE> MOD 2)<>0");
    for (int line = 1; line <= 6; ++line) {
        scope.names.insert(QStringLiteral("<LINE>"), rtl::Variant(line));
        EXPECT_EQ(report::evaluateCondition(condition, scope), line % 2 != 0) << line;
    }
}

struct ValueCase {
    const char *expression;
    const char *text;
};

class ExpressionValueTest : public ExpressionTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(ExpressionValueTest, EvaluatesToTheExpectedText)
{
    const QString expression = QString::fromUtf8(GetParam().expression);
    EXPECT_EQ(report::evaluateToText(expression, scope), QString::fromUtf8(GetParam().text))
        << GetParam().expression;
}

// -3 + 1 must be -2, so the sign binds to the 3 alone; over the whole sum it would give -4. A
// field on its own prints with the marker, yet COD + 1 is 13, because arithmetic works on the raw
// 12. DATE prints the text from nameText, not its stored value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionValueTest,
    ::testing::Values(ValueCase{"1 + 2 * 3", "7"}, ValueCase{"(1 + 2) * 3", "9"},
                      ValueCase{"7 DIV 2", "3"}, ValueCase{"7 mod 4", "3"},
                      ValueCase{"-3 + 1", "-2"}, ValueCase{"'a''b' + 'c'", "a'bc"},
                      ValueCase{"gStTitulo", "Errores"}, ValueCase{"GSTTITULO + '!'", "Errores!"},
                      ValueCase{"Cds.\"TXT_ERRO\"", "«uno»"}, ValueCase{"cds.txt_erro", "«uno»"},
                      ValueCase{"Cds.\"COD\" + 1", "13"}, ValueCase{"DATE", "hoy"},
                      ValueCase{"NOT (1 = 2) AND 3 >= 3", "True"},
                      ValueCase{"2 < 1 OR 'b' <= 'a'", "False"}));

TEST_F(ExpressionTest, MalformedExpressionsRaiseReportErrors)
{
    // Besides broken syntax, the list holds failures of calculation, such as 1 / 0 and 'a' * 2.
    // Nadie and NADA are well formed and fail because TableScope raises for names missing from its
    // tables.
    for (const char *bad : {"(1 + 2", "1 +", "'abc", "1 / 0", "5 MOD 0", "1 2", "?", "", "'a' * 2",
                            "Nadie", "Cds.\"NADA\""}) {
        EXPECT_THROW(report::evaluate(QString::fromUtf8(bad), scope), report::ReportError) << bad;
    }
}

struct ExpandCase {
    const char *text;
    const char *expanded;
};

class ExpandTextTest : public ExpressionTest, public ::testing::WithParamInterface<ExpandCase>
{
};

TEST_P(ExpandTextTest, ReplacesEachBracketExpression)
{
    EXPECT_EQ(report::expandText(QString::fromUtf8(GetParam().text), scope),
              QString::fromUtf8(GetParam().expanded));
}

// In [ 'a]b' ] the first closing bracket lies inside a quoted string and does not end the
// expression. An opening bracket without its partner stays as plain text and is not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandTextTest,
    ::testing::Values(ExpandCase{"NIT: [Cds.\"COD\"]", "NIT: «12»"},
                      ExpandCase{"[gStTitulo] - [Cds.\"TXT_ERRO\"]", "Errores - «uno»"},
                      ExpandCase{"sin cierre [gStTitulo", "sin cierre [gStTitulo"},
                      ExpandCase{"[ 'a]b' ]", "a]b"},
                      ExpandCase{"sin expresiones", "sin expresiones"}, ExpandCase{"", ""}));

TEST_F(ExpressionTest, ValuesAreNotExpandedAgain)
{
    // Replaces the uno from SetUp with text that looks like an expression. A second pass over the
    // result would turn it into «Errores».
    scope.fields.insert(QStringLiteral("CDS.TXT_ERRO"),
                        rtl::Variant(QStringLiteral("[gStTitulo]")));
    EXPECT_EQ(report::expandText(QStringLiteral("[Cds.\"TXT_ERRO\"]"), scope),
              QStringLiteral("«[gStTitulo]»"));
}

} // namespace
