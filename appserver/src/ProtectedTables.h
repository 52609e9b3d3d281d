#pragma once
// Which tables client statements may not touch, or only read: the server's
// own tables (SV_...: credentials, rights, sessions) are out of reach; the
// suite's accounts (users, their companies, the programs) are read by
// clients but written only through the server's operations. Rows of tables
// with a company column are confined to the session's companies.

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
// The column that names a row's company.
inline constexpr const char *companyColumn = "COD_EMPR";

} // namespace appserver
