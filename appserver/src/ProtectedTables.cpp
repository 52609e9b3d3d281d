/*
 * Classifies table names and finds the column that ties a table's rows to a company. Name tests
 * ignore case, so a client's spelling does not change the verdict. companyColumnsOf gathers each
 * table's columns from a query and hands them to companyColumnOf.
 */
#include "ProtectedTables.h"

#include <QStringList>
#include <QVariant>

#include <utility>

namespace appserver
{

bool isServerTableName(const QString &name)
{
    return name.startsWith(QLatin1String("SV_"), Qt::CaseInsensitive);
}

bool isAccountTableName(const QString &name)
{
    static const QStringList accounts{QStringLiteral("GN_USUAR"), QStringLiteral("GN_UEMPR"),
                                      QStringLiteral("GN_PROGR")};
    return accounts.contains(name, Qt::CaseInsensitive);
}

QStringList ownAccountColumns()
{
    return {QStringLiteral("NOM_USUA"), QStringLiteral("USU_MBOX")};
}

bool isOwnAccountColumn(const QString &table, const QString &column)
{
    return table.compare(QLatin1String(userTable), Qt::CaseInsensitive) == 0 &&
           ownAccountColumns().contains(column, Qt::CaseInsensitive);
}

// An empty name in the result means no company column. A table's own name wins over COD_EMPR:
// GN_VANEF with both columns gives EMP_VARI and true. The own name counts only if the column is
// really among `columns`.
CompanyColumn companyColumnOf(const QString &table, const QStringList &columns)
{
    // Tables that name their company column their own way.
    static const struct {
        const char *table;
        const char *column;
        bool zeroIsEveryCompany;
    } ownNames[] = {
        {"GN_VANEF", "EMP_VARI", true},
    };
    if (isServerTableName(table))
        return {};
    for (const auto &own : ownNames)
        if (table.compare(QLatin1String(own.table), Qt::CaseInsensitive) == 0 &&
            columns.contains(QLatin1String(own.column), Qt::CaseInsensitive))
            return {QString::fromLatin1(own.column), own.zeroIsEveryCompany};
    if (columns.contains(QLatin1String("COD_EMPR"), Qt::CaseInsensitive))
        return {QStringLiteral("COD_EMPR"), false};
    return {};
}

QList<TableCompany> companyColumnsOf(QSqlQuery &tableColumns)
{
    QList<std::pair<QString, QStringList>> columns;
    while (tableColumns.next()) {
        const QString table = tableColumns.value(0).toString();
        // Only the last entry is compared, so a table whose rows came apart (A, B, A) would be
        // listed twice, each time with part of its columns.
        if (columns.isEmpty() || columns.last().first != table)
            columns.append({table, {}});
        columns.last().second << tableColumns.value(1).toString();
    }
    QList<TableCompany> tables;
    for (const auto &[table, names] : columns)
        tables << TableCompany{table, companyColumnOf(table, names)};
    return tables;
}

} // namespace appserver
