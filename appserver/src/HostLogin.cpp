/*
 * Proves a user's password and issues an expiring session string, which it can later turn back
 * into the user it belongs to. hostLogin writes the string's hash to SV_SHOST and hostSessionUser
 * hashes what it receives to find that row, so both must keep the same hash. User codes go through
 * normalUserCode before they are compared or stored.
 */
#include "HostLogin.h"

#include "PasswordHash.h"
#include "Secrets.h"
#include "ServerErrors.h"
#include "ServerSql.h"

namespace appserver
{

namespace
{

const QString refusal = QStringLiteral("Usuario o contraseña inválidos");

// Checked when the user has no hash, so that an unknown user costs the same
// time as a wrong password.
const QString &decoyHash()
{
    // Built once, on the first call, and kept for the life of the process.
    static const QString hash = hashPassword(secrets::newToken());
    return hash;
}

} // namespace

QString normalUserCode(const QString &code)
{
    return code.trimmed().toUpper();
}

HostSession hostLogin(db::Connection &connection, const QString &user, const QString &password,
                      int validMinutes)
{
    const QString code = normalUserCode(user);
    QSqlQuery query = sql::run(connection,
                               QStringLiteral("SELECT C.HAS_PASS, U.IND_ACTI FROM SV_CREDE C "
                                              "JOIN GN_USUAR U ON UPPER(RTRIM(U.COD_USUA)) = "
                                              "UPPER(RTRIM(C.COD_USUA)) "
                                              "WHERE UPPER(RTRIM(C.COD_USUA)) = ?"),
                               {code});
    const bool found = query.next();
    const QString hash = found ? sql::text(query.value(0)) : decoyHash();
    const bool active = found && sql::text(query.value(1)) == QLatin1String("S");
    // Both columns have been read into hash and active by now, so the statement can be released
    // before others run on the connection.
    query.finish();
    // Runs before any refusal is decided. Moved into the condition below, it would be skipped by
    // short-circuiting for unknown or inactive users.
    const bool passwordMatches = verifyPassword(password, hash);
    if (!found || !active || !passwordMatches || code.isEmpty())
        throw Unauthorized(refusal);

    HostSession session;
    session.session = secrets::newToken();
    session.user = code;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Widened before multiplying, so a large number of minutes cannot overflow int; 480 minutes
    // add 28800 seconds.
    session.expiresAt = now.addSecs(qint64(validMinutes) * 60);
    sql::run(connection,
             QStringLiteral("INSERT INTO SV_SHOST (HAS_SESI, COD_USUA, FEC_CREA, FEC_VENC) "
                            "VALUES (?, ?, ?, ?)"),
             {secrets::sha256Hex(session.session), code, sql::utcStamp(now),
              sql::utcStamp(session.expiresAt)});
    // Lapsed host sessions are of no further use.
    sql::run(connection, QStringLiteral("DELETE FROM SV_SHOST WHERE FEC_VENC < ?"),
             {sql::utcStamp(now)});
    return session;
}

QString hostSessionUser(db::Connection &connection, const QString &session)
{
    if (session.trimmed().isEmpty())
        return QString();
    // The comparison is strict: a session whose expiry equals the current stamp already counts as
    // lapsed.
    return sql::text(sql::scalar(
        connection,
        QStringLiteral("SELECT COD_USUA FROM SV_SHOST WHERE HAS_SESI = ? AND FEC_VENC > ?"),
        {secrets::sha256Hex(session.trimmed()), sql::nowStamp()}));
}

} // namespace appserver
