/*
 * Stores a user's account row, companies, rights and credentials as one unit. saveUser checks the
 * form of the fields first, then opens the transaction, looks up the program and the companies,
 * and writes. The writing functions neither check their input nor commit; they rely on saveUser
 * for both, and on a code already passed through normalUserCode. Saving an existing code updates
 * its row and replaces its companies and its rights on the given program.
 */
#include "UserAdmin.h"

#include "HostLogin.h"
#include "MailboxCipher.h"
#include "PasswordHash.h"
#include "ServerSql.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QRegularExpression>

namespace appserver
{

namespace
{

// Looks at the form alone, without the database, and throws at the first field that fails.
void validate(const UserAccount &user)
{
    static const QRegularExpression codePattern(QStringLiteral("^[A-Za-z0-9_]{1,8}$"));
    // No letters at all is valid: a user may have just the type letter.
    static const QRegularExpression rightsPattern(QStringLiteral("^[A-Za-z]{0,19}$"));
    if (!codePattern.match(user.code.trimmed()).hasMatch())
        throw rtl::DatabaseError(
            QStringLiteral("Código de usuario no válido: \"%1\" (hasta 8 letras, dígitos o _)")
                .arg(user.code));
    // Blankness is judged on the trimmed name and length on the name as given, so the trimmed name
    // that writeUser stores is within 40 too.
    if (user.name.trimmed().isEmpty() || user.name.size() > 40)
        throw rtl::DatabaseError(
            QStringLiteral("El nombre del usuario debe tener de 1 a 40 caracteres"));
    if (user.companies.isEmpty())
        throw rtl::DatabaseError(QStringLiteral("El usuario necesita al menos una empresa"));
    if (user.typeLetter != QLatin1String("C") && user.typeLetter != QLatin1String("D") &&
        user.typeLetter != QLatin1String("A"))
        throw rtl::DatabaseError(
            QStringLiteral("Tipo de usuario no válido: \"%1\" (C, D o A)").arg(user.typeLetter));
    if (!rightsPattern.match(user.rights).hasMatch())
        throw rtl::DatabaseError(
            QStringLiteral("Letras de derechos no válidas: \"%1\"").arg(user.rights));
    // No password means that the stored one stays; a password given as empty text is an error.
    if (user.password && user.password->isEmpty())
        throw rtl::DatabaseError(QStringLiteral("La contraseña no puede estar vacía"));
}

bool exists(db::Connection &connection, const QString &statement, const QVariantList &values)
{
    // Asks whether there is a value, not what it is.
    return sql::scalar(connection, statement, values).isValid();
}

// Runs before the first write, so that the message names the missing program or company. It stops
// at the first one: of companies 1, 7 and 9 with 7 and 9 missing, it names 7.
void checkReferences(db::Connection &connection, const UserAccount &user)
{
    // Both sides are upper-cased and stripped of trailing blanks, so "zorvalt" finds a stored
    // "ZOrvalt  ".
    if (!exists(connection,
                QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(RTRIM(COD_PROG)) = ?"),
                {user.program.trimmed().toUpper()}))
        throw rtl::DatabaseError(
            QStringLiteral("El programa %1 no está registrado en GN_PROGR").arg(user.program));
    for (int company : user.companies)
        if (!exists(connection, QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?"),
                    {company}))
            throw rtl::DatabaseError(
                QStringLiteral("La empresa %1 no existe en GN_EMPRE").arg(company));
}

void writeUser(db::Connection &connection, const UserAccount &user, const QString &code,
               const MailboxCipher &cipher)
{
    // Taken once, so that the user's row and all his company rows carry the same time.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString active = user.active ? QStringLiteral("S") : QStringLiteral("N");
    // Decides between update and insert. An update marks the row 'M' and leaves COD_USUA as it is
    // stored; an insert marks it 'A' and stores the normalized code.
    const bool known = exists(
        connection,
        QStringLiteral("SELECT COD_USUA FROM GN_USUAR WHERE UPPER(RTRIM(COD_USUA)) = ?"), {code});
    if (known)
        sql::run(connection,
                 QStringLiteral("UPDATE GN_USUAR SET NOM_USUA = ?, IND_ACTI = ?, ACT_USUA = ?, "
                                "ACT_HORA = ?, ACT_ESTA = 'M' WHERE UPPER(RTRIM(COD_USUA)) = ?"),
                 {user.name.trimmed(), active, QStringLiteral("SERVIDOR"), stamp, code});
    else
        sql::run(connection,
                 QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, IND_ACTI, ACT_USUA, "
                                "ACT_HORA, ACT_ESTA) VALUES (?, ?, ?, ?, ?, 'A')"),
                 {code, user.name.trimmed(), active, QStringLiteral("SERVIDOR"), stamp});
    // A separate update, since by now the row exists whichever way it was written.
    if (!user.mailbox.isEmpty())
        sql::run(
            connection,
            QStringLiteral("UPDATE GN_USUAR SET USU_MBOX = ? WHERE UPPER(RTRIM(COD_USUA)) = ?"),
            {user.mailbox.trimmed(), code});
    // Tested for being given, not for being empty: an empty mailbox password is encrypted and
    // stored like another.
    if (user.mailboxPassword)
        sql::run(
            connection,
            QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = ? WHERE UPPER(RTRIM(COD_USUA)) = ?"),
            {cipher.encrypt(*user.mailboxPassword, code), code});

    // The list replaces the former one: a user with companies 1 and 2 saved with 2 and 3 ends with
    // 2 and 3.
    sql::run(connection, QStringLiteral("DELETE FROM GN_UEMPR WHERE UPPER(RTRIM(COD_USUA)) = ?"),
             {code});
    for (int company : user.companies)
        sql::run(connection,
                 QStringLiteral("INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR, ACT_USUA, ACT_HORA, "
                                "ACT_ESTA) VALUES (?, ?, ?, ?, 'A')"),
                 {code, company, QStringLiteral("SERVIDOR"), stamp});
}

void writeRights(db::Connection &connection, const UserAccount &user, const QString &code)
{
    // Fetches the program's name as GN_PROGR spells it, so that SV_DEREC carries that spelling and
    // not the caller's. checkReferences has already made sure that the row exists.
    const QString program = sql::text(sql::scalar(
        connection,
        QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(RTRIM(COD_PROG)) = ?"),
        {user.program.trimmed().toUpper()}));
    // Rights on other programs stay; those on this one go, in whatever case they were stored.
    sql::run(
        connection,
        QStringLiteral("DELETE FROM SV_DEREC WHERE COD_USUA = ? AND UPPER(RTRIM(COD_PROG)) = ?"),
        {code, program.toUpper()});
    sql::run(connection,
             QStringLiteral("INSERT INTO SV_DEREC (COD_USUA, COD_PROG, TIP_USUA, LET_DERE) VALUES "
                            "(?, ?, ?, ?)"),
             {code, program, user.typeLetter, user.rights.toUpper()});
}

// Delete and insert serve a first password and a changed one alike. What is stored is the hash,
// never the password.
void writeCredentials(db::Connection &connection, const QString &code, const QString &password)
{
    const QString hash = hashPassword(password);
    sql::run(connection, QStringLiteral("DELETE FROM SV_CREDE WHERE COD_USUA = ?"), {code});
    sql::run(connection,
             QStringLiteral("INSERT INTO SV_CREDE (COD_USUA, HAS_PASS, FEC_CAMB) VALUES (?, ?, ?)"),
             {code, hash, sql::nowStamp()});
}

} // namespace

void saveUser(db::Connection &connection, const UserAccount &user, const MailboxCipher &cipher)
{
    // Outside the try: a refused field throws before there is a transaction to roll back.
    validate(user);
    const QString code = normalUserCode(user.code);
    connection.startTransaction();
    try {
        checkReferences(connection, user);
        writeUser(connection, user, code, cipher);
        writeRights(connection, user, code);
        if (user.password)
            writeCredentials(connection, code, *user.password);
        connection.commit();
    } catch (...) {
        // Undoes the writes made so far whatever was thrown, then passes on the same exception.
        connection.rollback();
        throw;
    }
}

} // namespace appserver
