/*
 * Keeps report variables in one list, each entry with its category, beside a separate list of
 * category names. Lookups go through indexOf, which ignores case, so a name is unique across all
 * categories. Category names are compared with case.
 */
#include "report/Variables.h"

#include "report/ReportError.h"

namespace report
{

void Variables::addCategory(const QString &category)
{
    if (!m_categories.contains(category))
        m_categories.append(category);
}

void Variables::addVariable(const QString &category, const QString &name, const rtl::Variant &value)
{
    addCategory(category);
    const int index = indexOf(name);
    // Adding a known name replaces it and moves it to the end, perhaps into another category; the
    // old category stays listed even when left empty.
    if (index >= 0)
        m_entries.removeAt(index);
    m_entries.append(Entry{category, name, value});
}

bool Variables::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

rtl::Variant Variables::value(const QString &name) const
{
    const int index = indexOf(name);
    // An unknown name gives an empty variant, which looks like a stored empty value; contains()
    // tells them apart.
    return index >= 0 ? m_entries.at(index).value : rtl::Variant();
}

void Variables::setValue(const QString &name, const rtl::Variant &value)
{
    const int index = indexOf(name);
    // Unlike value(), setting needs an existing variable, because a new one would have no
    // category.
    if (index < 0)
        throw ReportError(QStringLiteral("Unknown report variable '%1'").arg(name));
    m_entries[index].value = value;
}

QStringList Variables::categories() const
{
    return m_categories;
}

QStringList Variables::variables(const QString &category) const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        if (entry.category == category)
            names.append(entry.name);
    return names;
}

QString Variables::categoryOf(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_entries.at(index).category : QString();
}

void Variables::clear()
{
    m_categories.clear();
    m_entries.clear();
}

int Variables::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
