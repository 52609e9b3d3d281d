/*
 * Checks the report's named values, which are grouped into categories and looked up without regard
 * to case. Each test builds its own Variables object, adds entries and reads them back by category
 * and by name. Reading an unknown name gives an empty value, while setting one raises.
 */
#include "report/Variables.h"
#include "report/ReportError.h"

#include <gtest/gtest.h>

namespace
{

TEST(ReportVariables, AreGroupedByCategoryInTheOrderGiven)
{
    report::Variables variables;
    variables.addVariable(QStringLiteral(" Globales"), QStringLiteral("gStCodUsua"));
    variables.addVariable(QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr"),
                          rtl::Variant(3));
    variables.addVariable(QStringLiteral(" Globales"), QStringLiteral("gStNomProg"),
                          rtl::Variant(QStringLiteral("ZOrvalt")));
    // The category already exists, so this must neither duplicate it nor move it; the order stays
    // that of first use.
    variables.addCategory(QStringLiteral(" Globales"));

    EXPECT_EQ(variables.categories(),
              (QStringList{QStringLiteral(" Globales"), QStringLiteral(" Reporte")}));
    EXPECT_EQ(variables.variables(QStringLiteral(" Globales")),
              (QStringList{QStringLiteral("gStCodUsua"), QStringLiteral("gStNomProg")}));
    EXPECT_TRUE(variables.variables(QStringLiteral("Globales")).isEmpty()); // blanks count
    EXPECT_EQ(variables.value(QStringLiteral("GSTNOMPROG")).toString(), QStringLiteral("ZOrvalt"));
    EXPECT_EQ(variables.categoryOf(QStringLiteral("gsmcodempr")), QStringLiteral(" Reporte"));
    EXPECT_TRUE(variables.value(QStringLiteral("gStNadie")).isEmpty());
}

TEST(ReportVariables, ANameIsUniqueAndMovesWithItsNewValue)
{
    report::Variables variables;
    variables.addVariable(QStringLiteral("A"), QStringLiteral("gStTitulo"), rtl::Variant(1));
    // Differs from the first name only in case, so it replaces that entry: category A is left
    // empty, and B takes the new spelling and the value 2.
    variables.addVariable(QStringLiteral("B"), QStringLiteral("GSTTITULO"), rtl::Variant(2));
    EXPECT_TRUE(variables.variables(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(variables.variables(QStringLiteral("B")), QStringList{QStringLiteral("GSTTITULO")});
    EXPECT_EQ(variables.value(QStringLiteral("gStTitulo")).toInt(), 2);

    // setValue finds the entry in any case but never creates one, so a mistyped name raises.
    variables.setValue(QStringLiteral("gsttitulo"), rtl::Variant(5));
    EXPECT_EQ(variables.value(QStringLiteral("GSTTITULO")).toInt(), 5);
    EXPECT_THROW(variables.setValue(QStringLiteral("gStNadie"), rtl::Variant(1)),
                 report::ReportError);
}

} // namespace
