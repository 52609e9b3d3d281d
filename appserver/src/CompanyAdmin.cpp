/*
 * Checks, stores and lists the companies in GN_EMPRE. A save validates the whole record before a
 * transaction opens, then updates or inserts the row and commits, so a refused or failed save
 * leaves the table as it was. The optional NIT and initials go in by separate statements, which
 * lets a save without them keep the stored values. Listing reads the rows back into the same
 * struct, and each can be turned into a tab-separated line.
 */
#include "CompanyAdmin.h"

#include "ServerSql.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

namespace appserver
{

namespace
{

void validate(const Company &company)
{
    if (company.code < 1 || company.code > 32767)
        throw rtl::DatabaseError(
            QStringLiteral("Código de empresa no válido: %1 (de 1 a 32767)").arg(company.code));
    // Lengths are measured after trimming, the form writeCompany stores, so outer spaces neither
    // count towards the 80 nor make a blank name pass.
    if (company.name.trimmed().isEmpty() || company.name.trimmed().size() > 80)
        throw rtl::DatabaseError(
            QStringLiteral("El nombre de la empresa debe tener de 1 a 80 caracteres"));
    if (company.initials.trimmed().size() > 10)
        throw rtl::DatabaseError(
            QStringLiteral("Las iniciales de la empresa tienen a lo sumo 10 caracteres"));
    // A DOUBLE PRECISION column keeps every integer of 15 digits exactly.
    if (company.nit && (*company.nit < 1 || *company.nit > 999999999999999LL))
        throw rtl::DatabaseError(
            QStringLiteral("NIT no válido: %1 (de 1 a 15 dígitos)").arg(*company.nit));
}

void writeCompany(db::Connection &connection, const Company &company)
{
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // A valid scalar means a row with this code exists, which selects UPDATE over INSERT; ACT_ESTA
    // then becomes 'M' or 'A'.
    const bool known =
        sql::scalar(connection, QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?"),
                    {company.code})
            .isValid();
    if (known)
        sql::run(connection,
                 QStringLiteral("UPDATE GN_EMPRE SET NOM_EMPR = ?, ACT_USUA = ?, ACT_HORA = ?, "
                                "ACT_ESTA = 'M' WHERE COD_EMPR = ?"),
                 {company.name.trimmed(), QStringLiteral("SERVIDOR"), stamp, company.code});
    else
        sql::run(connection,
                 QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, ACT_USUA, ACT_HORA, "
                                "ACT_ESTA) VALUES (?, ?, ?, ?, 'A')"),
                 {company.code, company.name.trimmed(), QStringLiteral("SERVIDOR"), stamp});
    if (company.nit)
        sql::run(connection, QStringLiteral("UPDATE GN_EMPRE SET NIT_EMPR = ? WHERE COD_EMPR = ?"),
                 {double(*company.nit), company.code});
    if (!company.initials.trimmed().isEmpty())
        sql::run(connection, QStringLiteral("UPDATE GN_EMPRE SET INI_EMPR = ? WHERE COD_EMPR = ?"),
                 {company.initials.trimmed(), company.code});
}

} // namespace

void saveCompany(db::Connection &connection, const Company &company)
{
    validate(company);
    // Starts outside the try block: the rollback below runs only once a transaction has been
    // opened.
    connection.startTransaction();
    try {
        writeCompany(connection, company);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

QList<Company> listCompanies(db::Connection &connection)
{
    QSqlQuery query = sql::run(
        connection,
        QStringLiteral("SELECT COD_EMPR, NOM_EMPR, INI_EMPR, NIT_EMPR FROM GN_EMPRE ORDER BY 1"));
    QList<Company> companies;
    while (query.next()) {
        Company company;
        company.code = query.value(0).toInt();
        company.name = sql::text(query.value(1));
        company.initials = sql::text(query.value(2));
        // A NULL NIT stays an empty optional, so it is not confused with a number.
        if (!query.value(3).isNull())
            company.nit = qint64(query.value(3).toDouble());
        companies << company;
    }
    return companies;
}

QString companyLine(const Company &company)
{
    // The three texts are filled in by one arg call, so a "%3" inside a name is not taken for a
    // placeholder. Without a NIT the field stays empty between its tabs: "7", "Uno", "", "U".
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(company.code)
        .arg(company.name, company.nit ? QString::number(*company.nit) : QString(),
             company.initials);
}

} // namespace appserver
