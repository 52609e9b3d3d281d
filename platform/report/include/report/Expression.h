#pragma once
// Report expressions: the text between brackets in a memo and the
// conditions of highlights.
//
//   operands   numbers (12, 1.5), texts in single quotes ('a''b'), names
//              (variables and PAGE#, DATE, TIME, LINE#, <LINE>), fields
//              (DataSet."FIELD" or DataSet.FIELD), parentheses
//   operators  NOT, unary -, * / DIV MOD, + -, = <> < <= > >=, AND, OR
//              (keywords without regard to case)
//
// A memo's text is expanded by replacing each [expression] with its value as
// text; a "[" without its closing "]" stays as it is.

#include "report/ReportExport.h"
#include "rtl/Variant.h"

#include <QString>

namespace report
{

// Answers the names and fields of an expression.
class LURIEN_REPORT_EXPORT ExpressionScope
{
public:
    virtual ~ExpressionScope();
    // A variable or a name of the report (PAGE#, DATE ...); ReportError when unknown.
    virtual rtl::Variant nameValue(const QString &name) const = 0;
    // A field of a data set; ReportError when the data set or field is unknown.
    virtual rtl::Variant fieldValue(const QString &dataSet, const QString &field) const = 0;
    // The field as shown (its display format applied).
    virtual QString fieldText(const QString &dataSet, const QString &field) const = 0;
    // A name whose printed form is not that of its value (DATE, TIME): true
    // and the text. By default none.
    virtual bool nameText(const QString &name, QString &text) const;
};

// ReportError for a malformed expression.
LURIEN_REPORT_EXPORT rtl::Variant evaluate(const QString &expression, const ExpressionScope &scope);
// A condition: true when the value is true or a number other than 0.
LURIEN_REPORT_EXPORT bool evaluateCondition(const QString &expression,
                                            const ExpressionScope &scope);
// The value as a memo prints it: fields as shown, dates and times in the
// short formats of the process settings, numbers in their general form.
LURIEN_REPORT_EXPORT QString evaluateToText(const QString &expression,
                                            const ExpressionScope &scope);
// The text with every [expression] replaced by evaluateToText.
LURIEN_REPORT_EXPORT QString expandText(const QString &text, const ExpressionScope &scope);

} // namespace report
