/*
 * Reads the companies assigned to a user and renders their numbers and names as text for the login
 * reply.
 */
#include "UserCompanies.h"

#include "HostLogin.h"
#include "ServerSql.h"

namespace appserver
{

QString UserCompanies::codesText() const
{
    // Codes 1 and 3 give "1,3"; no companies give an empty text.
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return texts.join(QLatin1Char(','));
}

QString UserCompanies::namesText() const
{
    return names.join(QLatin1Char(','));
}

UserCompanies companiesOfUser(db::Connection &connection, const QString &user)
{
    // The LEFT JOIN keeps a company that has no name row. One entry goes to each list per row, so
    // codes and names stay paired by position.
    QSqlQuery query = sql::run(connection,
                               QStringLiteral("SELECT U.COD_EMPR, E.NOM_EMPR FROM GN_UEMPR U "
                                              "LEFT JOIN GN_EMPRE E ON E.COD_EMPR = U.COD_EMPR "
                                              "WHERE UPPER(RTRIM(U.COD_USUA)) = ? "
                                              "ORDER BY U.COD_EMPR"),
                               {normalUserCode(user)});
    UserCompanies companies;
    while (query.next()) {
        companies.codes << query.value(0).toInt();
        companies.names << sql::text(query.value(1)).trimmed();
    }
    return companies;
}

} // namespace appserver
