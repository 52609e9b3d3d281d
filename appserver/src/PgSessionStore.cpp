/*
 * Keeps sessions as rows of SV_SESIO, found by the hash of their token, through a pool of
 * connections. openConnection inserts a row not yet logged in, logIn swaps it for a logged-in one
 * under a new token, find reads a row and renews its last use, update changes it under a row lock
 * and close deletes it. createTable must have run before any of them. This process itself
 * remembers just the connections waiting for their login and the time of its last purge, each
 * under its own mutex.
 */
#include "PgSessionStore.h"

#include "Secrets.h"
#include "ServerErrors.h"
#include "ServerSql.h"

#include "db/Connection.h"

#include <QMutexLocker>
#include <QStringList>

namespace appserver
{

namespace
{

// The columns of a session, in the order of every statement below.
constexpr const char *sessionColumns =
    "IND_SESI, OBJ_SERV, TIP_CONE, NOM_SERV, COD_USUA, COD_PROG, COD_EMPR, EMP_USUA, IND_ESCR, "
    "RMT_SESI";

// Never SQL NULL: an empty text is ''.
QByteArray textValue(const QString &text)
{
    // PgLink::run sends a null array as SQL NULL, which the table's NOT NULL columns refuse.
    const QByteArray value = text.toUtf8();
    return value.isNull() ? QByteArray("") : value;
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

QByteArray flag(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

QByteArray stamp(const QDateTime &moment)
{
    return sql::utcStamp(moment).toUtf8();
}

// PostgreSQL's text form of an array: 3 and 7 give "{3,7}", an empty list gives "{}".
QByteArray integerArray(const QList<int> &values)
{
    QByteArray text = "{";
    for (int value : values) {
        if (text.size() > 1)
            text += ',';
        text += QByteArray::number(value);
    }
    return text + '}';
}

QList<int> integerArrayOf(const QString &text)
{
    QList<int> values;
    // Drops the braces: of "{3,7}" the middle 5 - 2 = 3 characters, "3,7", are split. "{}" leaves
    // an empty text and so an empty list.
    const QString inner = text.mid(1, text.size() - 2);
    for (const QString &item : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << item.toInt();
    return values;
}

// The values of `sessionColumns` for a session.
PgValues sessionValues(const Session &session)
{
    // Ten values in the order of the columns; insertConnection, logIn and update number their
    // placeholders around them.
    return {flag(session.loggedIn),
            textValue(session.serverObject),
            textValue(session.connectionMode),
            textValue(session.appServerName),
            textValue(session.user),
            textValue(session.program),
            number(session.company),
            integerArray(session.companies),
            flag(session.mayWrite),
            number(session.number)};
}

// A row of "SELECT <sessionColumns>, last use, idle seconds".
Session sessionOf(const PgRows &rows, int row)
{
    // Read by position: a column added to `sessionColumns` shifts the last use (10) and the idle
    // limit that find reads (11).
    Session session;
    session.loggedIn = rows.boolean(row, 0);
    session.serverObject = rows.text(row, 1);
    session.connectionMode = rows.text(row, 2);
    session.appServerName = rows.text(row, 3);
    session.user = rows.text(row, 4);
    session.program = rows.text(row, 5);
    session.company = rows.integer(row, 6);
    session.companies = integerArrayOf(rows.text(row, 7));
    session.mayWrite = rows.boolean(row, 8);
    session.number = rows.integer(row, 9);
    // The column has no time zone; the "Z" the statements append makes the text read as UTC.
    session.lastUse = QDateTime::fromString(rows.text(row, 10), Qt::ISODateWithMs);
    return session;
}

QByteArray keyOf(const QString &token)
{
    return secrets::sha256Hex(token).toLatin1();
}

} // namespace

// m_lastPurge can call m_clock because the class declares m_clock before it. The first purge is
// due purgeEverySeconds later.
PgSessionStore::PgSessionStore(const QString &connectionString, int connections, SessionLapse lapse,
                               Clock clock)
    : m_pool(connectionString, connections), m_lapse(lapse), m_clock(std::move(clock)),
      m_lastPurge(m_clock())
{
}

void PgSessionStore::createTable(db::Connection &owner)
{
    // The advisory lock and the message level set below last as long as this transaction; commit
    // and rollback both end them.
    owner.startTransaction();
    try {
        // Servers that start together on one database take turns.
        sql::run(owner, QStringLiteral("SELECT pg_advisory_xact_lock(8211, 2)"));
        // The table is there at every start but the first: the engine's
        // "already exists, skipping" is no news for the log.
        owner.execSql(QStringLiteral("SET LOCAL client_min_messages = warning"));
        owner.execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS SV_SESIO ("
                                     "HAS_TOKE CHAR(64) NOT NULL PRIMARY KEY, "
                                     "IND_SESI BOOLEAN NOT NULL, "
                                     "OBJ_SERV TEXT NOT NULL, "
                                     "TIP_CONE TEXT NOT NULL, "
                                     "NOM_SERV TEXT NOT NULL, "
                                     "COD_USUA TEXT NOT NULL, "
                                     "COD_PROG TEXT NOT NULL, "
                                     "COD_EMPR INTEGER NOT NULL, "
                                     "EMP_USUA INTEGER[] NOT NULL, "
                                     "IND_ESCR BOOLEAN NOT NULL, "
                                     "RMT_SESI INTEGER NOT NULL, "
                                     "FEC_USO TIMESTAMP NOT NULL, "
                                     "SEG_INAC INTEGER NOT NULL)"));
        owner.execSql(QStringLiteral("CREATE INDEX IF NOT EXISTS SV_SESIO_PEND ON SV_SESIO "
                                     "(HAS_TOKE) WHERE NOT IND_SESI"));
        owner.commit();
    } catch (...) {
        owner.rollback();
        throw;
    }
}

void PgSessionStore::purgeWhenDue(const QDateTime &now, bool force)
{
    {
        QMutexLocker lock(&m_purgeMutex);
        if (!force && m_lastPurge.secsTo(now) < purgeEverySeconds)
            return;
        // Moved on under the mutex and before the DELETE, so that of several threads finding the
        // purge due only one runs it.
        m_lastPurge = now;
    }
    // Each row is measured by its own limit: last used at 10:00:00 with SEG_INAC 600, it goes once
    // the time is past 10:10:00.
    m_pool.run("DELETE FROM SV_SESIO WHERE FEC_USO < CAST($1 AS TIMESTAMP) - SEG_INAC * "
               "INTERVAL '1 second'",
               {stamp(now)});
}

void PgSessionStore::insertConnection(const QString &key, const Session &session)
{
    static const QByteArray statement =
        QByteArrayLiteral("INSERT INTO SV_SESIO (HAS_TOKE, ") + sessionColumns +
        ", FEC_USO, SEG_INAC) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)";
    // The key, the ten session values, the last use and the idle limit of a connection without
    // login make $1 to $13.
    const PgValues values = PgValues{key.toLatin1()} + sessionValues(session) +
                            PgValues{stamp(session.lastUse), number(m_lapse.idleSecondsOf(false))};
    m_pool.run(statement.constData(), values);
}

QString PgSessionStore::openConnection(const QString &serverObject, const QString &peer)
{
    const QString token = secrets::newToken();
    Session session;
    session.serverObject = serverObject;
    session.lastUse = m_clock();
    purgeWhenDue(session.lastUse);
    const QString key = QString::fromLatin1(keyOf(token));
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.admit(peer, session.lastUse, m_lapse.idleSecondsOf(false));
        m_pending.opened(key, peer, session.lastUse);
    }
    // A failed insert leaves no connection to wait for, so its pending entry is dropped before the
    // error goes on.
    try {
        insertConnection(key, session);
    } catch (...) {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.settled(key);
        throw;
    }
    return token;
}

std::optional<Session> PgSessionStore::find(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QDateTime now = m_clock();
    purgeWhenDue(now);
    const QByteArray key = keyOf(token);
    static const QByteArray statement =
        QByteArrayLiteral("SELECT ") + sessionColumns +
        ", to_char(FEC_USO, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), SEG_INAC FROM SV_SESIO "
        "WHERE HAS_TOKE = $1";
    const PgRows rows = m_pool.run(statement.constData(), {key});
    if (rows.count() == 0)
        return std::nullopt;
    Session session = sessionOf(rows, 0);
    // A lapsed row may still be there, since purges run only now and then. The limit is the one
    // stored in the row, not this server's.
    if (SessionLapse::lapsed(session.lastUse, rows.integer(0, 11), now)) {
        m_pool.run("DELETE FROM SV_SESIO WHERE HAS_TOKE = $1", {key});
        return std::nullopt;
    }
    // With a step of 5 seconds, a row written at 10:00:00 is left alone at 10:00:05 and written at
    // 10:00:06. The condition on FEC_USO keeps a slower request from putting back a later time.
    if (session.lastUse.secsTo(now) > lastUseStepSeconds)
        m_pool.run("UPDATE SV_SESIO SET FEC_USO = CAST($2 AS TIMESTAMP) WHERE HAS_TOKE = $1 AND "
                   "FEC_USO < CAST($2 AS TIMESTAMP)",
                   {key, stamp(now)});
    session.lastUse = now;
    return session;
}

std::optional<QString> PgSessionStore::logIn(const QString &connectionToken, const Session &session)
{
    const QString token = secrets::newToken();
    Session entry = session;
    entry.loggedIn = true;
    entry.lastUse = m_clock();
    // One statement: the connection's row goes and the session's comes, or
    // neither when another request spent the connection first.
    static const QByteArray statement =
        QByteArrayLiteral("WITH spent AS (DELETE FROM SV_SESIO WHERE HAS_TOKE = $1 AND NOT "
                          "IND_SESI RETURNING 1) INSERT INTO SV_SESIO (HAS_TOKE, ") +
        sessionColumns +
        ", FEC_USO, SEG_INAC) SELECT $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14 "
        "FROM spent";
    const PgValues values = PgValues{keyOf(connectionToken), keyOf(token)} + sessionValues(entry) +
                            PgValues{stamp(entry.lastUse), number(m_lapse.idleSecondsOf(true))};
    // Counts the inserted rows: 0 when `spent` is empty because the token is unknown, already
    // spent or that of a logged-in session. The new token is then dropped.
    if (m_pool.run(statement.constData(), values).affected() != 1)
        return std::nullopt;
    QMutexLocker lock(&m_pendingMutex);
    m_pending.settled(QString::fromLatin1(keyOf(connectionToken)));
    return token;
}

void PgSessionStore::update(const QString &token, const std::function<void(Session &)> &change)
{
    const QByteArray key = keyOf(token);
    // FOR UPDATE holds the row until the commit, so concurrent changes of one session follow one
    // another and none is lost. `change` must not call this store: it would need a second
    // connection while this one is lent, and with a pool of one would wait forever.
    m_pool.transaction([&](PgLink &link) {
        static const QByteArray select = QByteArrayLiteral("SELECT ") + sessionColumns +
                                         ", to_char(FEC_USO, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
                                         "FROM SV_SESIO WHERE HAS_TOKE = "
                                         "$1 FOR UPDATE";
        const PgRows rows = link.run(select.constData(), {key});
        if (rows.count() == 0)
            return;
        Session session = sessionOf(rows, 0);
        change(session);
        static const QByteArray write =
            QByteArrayLiteral("UPDATE SV_SESIO SET (") + sessionColumns +
            ") = ($2, $3, $4, $5, $6, $7, $8, $9, $10, $11) WHERE HAS_TOKE = $1";
        // The last use and the idle limit are not among these columns, so what `change` does to
        // lastUse is not stored.
        link.run(write.constData(), PgValues{key} + sessionValues(session));
    });
}

void PgSessionStore::close(const QString &token)
{
    m_pool.run("DELETE FROM SV_SESIO WHERE HAS_TOKE = $1", {keyOf(token)});
    // A connection closed before its login has a pending entry as well as a row.
    QMutexLocker lock(&m_pendingMutex);
    m_pending.settled(QString::fromLatin1(keyOf(token)));
}

int PgSessionStore::size()
{
    // Connections waiting for their login count too; the condition is the reverse of the purge's,
    // so lapsed rows still in the table do not.
    return m_pool
        .run("SELECT COUNT(*) FROM SV_SESIO WHERE FEC_USO >= CAST($1 AS TIMESTAMP) - SEG_INAC * "
             "INTERVAL '1 second'",
             {stamp(m_clock())})
        .integer(0, 0);
}

} // namespace appserver
