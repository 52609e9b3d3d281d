/*
 * Converts between the text that names an application server and its scheme, host and port. List
 * items go one by one through the single-name parser, which lets QUrl split the text and refuses
 * paths, queries and user names. The list result holds at least one endpoint, and RemoteHttp
 * relies on that.
 */
#include "RemoteEndpoint.h"

#include "wire/WireProtocol.h"

#include "rtl/Exception.h"

#include <QUrl>

namespace wire::detail
{

QString RemoteEndpoint::baseUrl() const
{
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1://%2:%3")
        .arg(https ? QStringLiteral("https") : QStringLiteral("http"), shownHost)
        .arg(port);
}

RemoteEndpoint parseRemoteEndpoint(const QString &computerName)
{
    const QString text = computerName.trimmed();
    RemoteEndpoint endpoint;
    endpoint.port = wire::defaultPort;
    if (text.isEmpty()) {
        endpoint.host = QStringLiteral("127.0.0.1");
        return endpoint;
    }
    const bool hasScheme = text.contains(QLatin1String("://"));
    // Without the prefix, QUrl would take "server" in "server:8300" for the scheme.
    const QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() ||
        !url.userInfo().isEmpty())
        throw rtl::DatabaseError(
            QStringLiteral("Nombre de equipo del servidor de aplicaciones no válido: \"%1\"")
                .arg(computerName));
    endpoint.https = scheme == QLatin1String("https");
    endpoint.host = url.host();
    endpoint.port = url.port(wire::defaultPort);
    return endpoint;
}

QList<RemoteEndpoint> parseRemoteEndpoints(const QString &computerName)
{
    if (!computerName.contains(QLatin1Char(',')))
        return {parseRemoteEndpoint(computerName)};
    QList<RemoteEndpoint> endpoints;
    for (const QString &item : computerName.split(QLatin1Char(','))) {
        if (item.trimmed().isEmpty())
            throw rtl::DatabaseError(
                QStringLiteral("Nombre de equipo del servidor de aplicaciones no válido: \"%1\" "
                               "(un elemento de la lista está vacío)")
                    .arg(computerName));
        endpoints << parseRemoteEndpoint(item);
    }
    return endpoints;
}

} // namespace wire::detail
