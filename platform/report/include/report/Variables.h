#pragma once
// The variables of a report, grouped by category. Names are unique in the
// report and compare without regard to case; categories keep their given
// text (leading blanks included) and their order.

#include "report/ReportExport.h"
#include "rtl/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report
{

class LURIEN_REPORT_EXPORT Variables
{
public:
    // Adding a category that exists does nothing.
    void addCategory(const QString &category);
    // Adds the category when needed; a variable of the same name moves there
    // and takes the value.
    void addVariable(const QString &category, const QString &name, const rtl::Variant &value = {});
    bool contains(const QString &name) const;
    // Empty for an unknown name.
    rtl::Variant value(const QString &name) const;
    // ReportError for an unknown name.
    void setValue(const QString &name, const rtl::Variant &value);

    QStringList categories() const;
    // The variable names of a category, in the order they were added.
    QStringList variables(const QString &category) const;
    // The category of a variable; empty when unknown.
    QString categoryOf(const QString &name) const;
    void clear();

private:
    struct Entry {
        QString category;
        QString name;
        rtl::Variant value;
    };
    int indexOf(const QString &name) const;

    QStringList m_categories;
    QList<Entry> m_entries;
};

} // namespace report
