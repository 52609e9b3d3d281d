/*
 * Sorts tables and columns by name alone, ignoring case, into the server's own, the accounts and
 * the few account columns a user may change.
 */
#include "ProtectedTables.h"

#include <QStringList>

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

// Both names must match: NOM_USUA counts in GN_USUAR but in no other table.
bool isOwnAccountColumn(const QString &table, const QString &column)
{
    return table.compare(QLatin1String(userTable), Qt::CaseInsensitive) == 0 &&
           ownAccountColumns().contains(column, Qt::CaseInsensitive);
}

} // namespace appserver
