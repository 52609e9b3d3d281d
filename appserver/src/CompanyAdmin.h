#pragma once
// The suite's companies (GN_EMPRE) from the server's command line: a new
// installation has none, and every user belongs to at least one.

#include <QList>
#include <QString>

#include <optional>

namespace db
{
class Connection;
}

namespace appserver
{

struct Company {
    int code = 0;     // 1 to 32767
    QString name;     // 1 to 80 characters
    QString initials; // up to 10 characters; unchanged when empty
    std::optional<qint64> nit;
};

// Adds the company, or changes the name (and the NIT and initials when
// given) of the one with its code. rtl::DatabaseError naming the problem;
// nothing is changed then.
void saveCompany(db::Connection &connection, const Company &company);

// Every company, by code.
QList<Company> listCompanies(db::Connection &connection);

// One line of `company list`: code, name, NIT and initials, separated by tabs.
QString companyLine(const Company &company);

} // namespace appserver
