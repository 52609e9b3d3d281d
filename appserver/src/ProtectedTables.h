#pragma once
// Which tables client statements may not touch, or only read: the server's
// own tables (SV_...: credentials, rights, sessions) are out of reach; the
// suite's accounts (users, their companies, the programs) are read by
// clients but written only through the server's operations. Rows of tables
// with a company column are confined to the session's companies.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace appserver
{

// The names of the server's own tables (prefix SV_, any case).
bool isServerTableName(const QString &name);
// GN_USUAR, GN_UEMPR and GN_PROGR (any case).
bool isAccountTableName(const QString &name);
// The one account table a client may change, and only its own row
// (`accountUserColumn` is the session's user) in these columns.
inline constexpr const char *userTable = "GN_USUAR";
inline constexpr const char *accountUserColumn = "COD_USUA";
bool isOwnAccountColumn(const QString &table, const QString &column);
QStringList ownAccountColumns();

// The column that names a row's company: COD_EMPR, or the table's own name
// for it (GN_VANEF.EMP_VARI). Company 0 is no company in particular: rows
// every user reads. On most tables they are rows of no company (logs
// written before a company is chosen), which every user may also write; on
// a table where company 0 means every company (a flag set for all of them)
// a user may write only the rows of his own companies.
struct CompanyColumn {
    QString name; // empty: the table holds no company
    bool zeroIsEveryCompany = false;
};
// Of `table` with the columns `columns` (any case); never for the server's
// tables.
CompanyColumn companyColumnOf(const QString &table, const QStringList &columns);
// Every table of a query whose rows are a table's name and one of its
// columns' names, each table's rows together, with its company column.
struct TableCompany {
    QString table;
    CompanyColumn company;
};
QList<TableCompany> companyColumnsOf(QSqlQuery &tableColumns);

} // namespace appserver
