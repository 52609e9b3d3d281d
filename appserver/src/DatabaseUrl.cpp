/*
 * Turns the text after --db into the driver name, connection string and display names that the
 * rest of the server uses. parseDatabaseUrl picks sqliteUrl or postgresUrl by the scheme, and
 * everything else ends in invalid. For PostgreSQL two strings are built side by side, one with the
 * login and one without, and pgConnectionStringFor later completes the second for another role.
 */
#include "DatabaseUrl.h"

#include "rtl/Exception.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace appserver
{

namespace
{

// A libpq keyword/value pair; values in single quotes when they need them.
QString pgPair(const QString &key, const QString &value)
{
    // An empty value needs the quotes too, as key='', or libpq would have nothing to read after
    // the equals sign.
    const bool plain = !value.isEmpty() && !value.contains(QLatin1Char(' ')) &&
                       !value.contains(QLatin1Char('\'')) && !value.contains(QLatin1Char('\\'));
    if (plain)
        return key + QLatin1Char('=') + value;
    QString quoted = value;
    // Backslashes are doubled first; in the other order, the ones added before quotes would be
    // doubled as well. The value it's becomes 'it\'s'.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QStringLiteral("%1='%2'").arg(key, quoted);
}

[[noreturn]] void invalid(const QString &text)
{
    throw rtl::DatabaseError(
        QStringLiteral("Base de datos no válida: \"%1\" (se espera sqlite:RUTA o "
                       "postgresql://usuario@equipo:puerto/base)")
            .arg(text));
}

DatabaseUrl sqliteUrl(const QString &text, const QString &path)
{
    if (path.isEmpty())
        invalid(text);
    DatabaseUrl url;
    url.driverId = QStringLiteral("SQLITE");
    url.connectionString = path;
    url.databaseName = QFileInfo(path).fileName();
    url.displayText = QStringLiteral("sqlite:") + path;
    return url;
}

DatabaseUrl postgresUrl(const QString &text)
{
    const QUrl uri(text, QUrl::StrictMode);
    // Drops the leading slash: "/lurien" becomes "lurien". A further slash, as in "/a/b", is
    // refused below.
    const QString database = uri.path().mid(1);
    // The password is removed before the URL goes into the error message.
    if (!uri.isValid() || uri.host().isEmpty() || database.isEmpty() || database.contains('/'))
        invalid(QUrl(text).toDisplayString(QUrl::RemovePassword));
    QStringList pairs{pgPair(QStringLiteral("host"), uri.host()),
                      pgPair(QStringLiteral("port"), QString::number(uri.port(5432))),
                      pgPair(QStringLiteral("dbname"), database)};
    // Copied before the login is added, so it holds only host, port and database so far.
    QStringList withoutLogin = pairs;
    if (!uri.userName().isEmpty())
        pairs << pgPair(QStringLiteral("user"), uri.userName());
    if (!uri.password().isEmpty())
        pairs << pgPair(QStringLiteral("password"), uri.password());
    // Query items become further libpq pairs. A user or password can be given here too, so both
    // names are kept out of the string without login.
    const auto items = QUrlQuery(uri).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        pairs << pgPair(key, value);
        if (key != QLatin1String("user") && key != QLatin1String("password"))
            withoutLogin << pgPair(key, value);
    }

    DatabaseUrl url;
    url.driverId = QStringLiteral("PG");
    url.connectionString = pairs.join(QLatin1Char(' '));
    url.databaseName = database;
    url.serverName = QStringLiteral("%1:%2").arg(uri.host()).arg(uri.port(5432));
    url.displayText = uri.toDisplayString(QUrl::RemovePassword);
    url.pgPairsWithoutLogin = withoutLogin.join(QLatin1Char(' '));
    return url;
}

} // namespace

// The settings ["a=1", "b=2"] become options='-c a=1 -c b=2'. PostgreSQL splits that text at
// spaces, so a setting that contains one must already have it escaped.
QString DatabaseUrl::pgConnectionStringFor(const QString &role, const QStringList &settings) const
{
    QStringList options;
    for (const QString &setting : settings)
        options << QStringLiteral("-c ") + setting;
    return pgPairsWithoutLogin + QLatin1Char(' ') + pgPair(QStringLiteral("user"), role) +
           QLatin1Char(' ') + pgPair(QStringLiteral("options"), options.join(QLatin1Char(' ')));
}

DatabaseUrl parseDatabaseUrl(const QString &text)
{
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        // Skips the seven characters of "sqlite:". What follows may be relative, as in
        // "sqlite:data.db".
        QString path = text.mid(7);
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2); // sqlite:///abs/path
        return sqliteUrl(text, path);
    }
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return postgresUrl(text);
    invalid(QUrl(text).toDisplayString(QUrl::RemovePassword));
}

} // namespace appserver
