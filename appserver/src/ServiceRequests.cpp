#include "ServiceRequests.h"

#include "BearerToken.h"
#include "RequestRecord.h"
#include "ServerContext.h"
#include "ServerErrors.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "WorkerDatabase.h"

#include "wire/WireProtocol.h"

#include "rtl/Exception.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <QFile>

namespace appserver
{

namespace
{

bool hasMetricsToken(const ServerContext &context, const httplib::Request &request)
{
    const QByteArray &token = context.settings.metrics.token;
    // With no token configured, a request without one would otherwise compare equal, as two empty
    // texts do, and be let in.
    if (token.isEmpty())
        return false;
    const std::string given = bearerToken(request);
    return given.size() == size_t(token.size()) &&
           CRYPTO_memcmp(given.data(), token.constData(), given.size()) == 0;
}

bool isAllowedAddress(const ServerContext &context, const QString &peer)
{
    // A peer on an IPv6 socket may show an IPv4 address as ::ffff:a.b.c.d.
    const QString plain = peer.startsWith(QLatin1String("::ffff:")) ? peer.mid(7) : peer;
    return context.settings.metrics.allowedAddresses.contains(plain);
}

// The request's operation in the log and the metrics: what the handler noted,
// or the last part of the path for requests that name nothing more.
QString operationOf(const httplib::Request &request, const RequestRecord &record)
{
    if (!record.operation.isEmpty())
        return record.operation;
    // A path in this list loses its first four characters below: /v1/health is counted as
    // "health". A new path must be added here, or its requests count as "unknown" unless their
    // handler notes an operation.
    static const QStringList known = {
        QLatin1String(wire::pathServer),  QLatin1String(wire::pathHostLogin),
        QLatin1String(wire::pathConnect), QLatin1String(wire::pathDisconnect),
        QLatin1String(wire::pathCall),    QLatin1String(wire::pathFetch),
        QLatin1String(wire::pathExecute), QLatin1String(wire::pathApply),
        QLatin1String(pathHealth),        QLatin1String(pathMetrics)};
    const QString path = QString::fromStdString(request.path);
    // Unknown paths share one name: a peer cannot grow the metrics at will.
    return known.contains(path) ? path.mid(4) : QStringLiteral("unknown");
}

QString quoted(const QString &value)
{
    QString out = value;
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // added for a quote would be doubled too and the quote would end the value.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

void handleHealth(ServerContext &context, const httplib::Request &, httplib::Response &response)
{
    // A round trip on the database; a connection that broke under it is
    // replaced and asked once more, so that a restarted database answers.
    bool databaseUp = false;
    for (int attempt = 0; attempt < 2 && !databaseUp; ++attempt) {
        try {
            sql::run(
                workerConnection(context.settings.database, context.settings.client).connection(),
                QStringLiteral("SELECT COUNT(*) FROM SV_SPROG WHERE 1 = 0"));
            databaseUp = true;
        } catch (const rtl::Exception &error) {
            log::warning(QStringLiteral("la base de datos no responde: %1").arg(error.message()));
            if (!dropWorkerConnectionIfBroken())
                break;
        }
    }
    const nlohmann::json body = {{"status", databaseUp ? "ok" : "error"},
                                 {"database", databaseUp ? "ok" : "unreachable"}};
    response.status = databaseUp ? 200 : 503;
    response.set_content(body.dump(), wire::jsonContentType);
}

void handleMetrics(ServerContext &context, const httplib::Request &request,
                   httplib::Response &response)
{
    if (!isAllowedAddress(context, QString::fromStdString(request.remote_addr)) &&
        !hasMetricsToken(context, request))
        throw Refused(QStringLiteral("Las métricas solo se sirven a las direcciones del operador "
                                     "o con su token"));
    // The counters are the server's own: they are answered whether or not
    // the database (that counts the sessions on PostgreSQL) answers.
    std::optional<int> openSessions;
    try {
        openSessions = context.sessions->size();
    } catch (const rtl::Exception &error) {
        log::warning(QStringLiteral("métricas sin las sesiones abiertas: %1").arg(error.message()));
    }
    response.status = 200;
    response.set_content(context.metrics.prometheusText(openSessions).toStdString(),
                         "text/plain; version=0.0.4; charset=utf-8");
}

QByteArray readMetricsToken(const QString &file)
{
    if (file.isEmpty())
        return QByteArray();
    QFile tokenFile(file);
    if (!tokenFile.open(QIODevice::ReadOnly))
        throw rtl::InOutError(
            QStringLiteral("No se puede leer el archivo del token de métricas %1").arg(file));
    // Only the first line counts, without its line break and surrounding blanks. A file whose
    // first line is blank is refused even if a token follows below.
    const QByteArray token = tokenFile.readLine().trimmed();
    if (token.isEmpty())
        throw rtl::InOutError(
            QStringLiteral("El archivo del token de métricas %1 está vacío").arg(file));
    return token;
}

void recordAnswer(ServerContext &context, const httplib::Request &request,
                  const httplib::Response &response)
{
    RequestRecord &record = currentRequest();
    record.recorded = true;
    const double seconds =
        record.started.isValid() ? double(record.started.nsecsElapsed()) / 1e9 : 0.0;
    const QString operation = operationOf(request, record);
    const qint64 bytes = qint64(response.body.size()) + record.streamedBytes;
    // A stream broke off by a stopping server went out with status 200 but
    // is no answer: it counts, and is logged, as the server's refusal.
    const int status = record.cut ? 503 : response.status;
    context.metrics.count(operation, status, seconds, record.rows, bytes, record.failedLogin);
    log::info(QStringLiteral("petición peer=%1 user=%2 operation=%3 status=%4 duration_ms=%5 "
                             "bytes=%6 rows=%7%8")
                  .arg(QString::fromStdString(request.remote_addr), quoted(record.user),
                       quoted(operation))
                  .arg(status)
                  .arg(seconds * 1000.0, 0, 'f', 3)
                  .arg(bytes)
                  .arg(record.rows)
                  .arg(record.cut ? QStringLiteral(" cut=true") : QString()));
}

void recordRefusal(ServerContext &context, const std::string &peer, int status,
                   const QString &reason)
{
    context.metrics.countRefusal(status);
    log::info(QStringLiteral("petición rechazada peer=%1 status=%2 reason=%3")
                  .arg(QString::fromStdString(peer))
                  .arg(status)
                  .arg(quoted(reason)));
}

} // namespace appserver
