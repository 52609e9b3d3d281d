#pragma once
// The companies a user may work on (GN_UEMPR) with their names (GN_EMPRE),
// by ascending company number.

#include <QList>
#include <QString>
#include <QStringList>

namespace db
{
class Connection;
}

namespace appserver
{

struct UserCompanies {
    QList<int> codes;
    QStringList names; // same order; "" for a company without a GN_EMPRE row

    // Comma-separated, as the login reply carries them.
    QString codesText() const;
    QString namesText() const;
};

UserCompanies companiesOfUser(db::Connection &connection, const QString &user);

} // namespace appserver
