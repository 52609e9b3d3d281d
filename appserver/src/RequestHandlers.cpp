/*
 * Answers the protocol's requests over HTTP. A handler decodes the JSON body, resolves the token
 * to a session where one is needed, does its work on the worker's connection and fills the
 * response; failures are thrown and answer() turns them into a status and a JSON error. Handlers
 * leave notes in currentRequest() (user, operation, rows, whether a repeat is allowed) that the
 * failure code reads later, so they must be set before the work starts. A compact fetch differs:
 * once its stream has begun, its failures travel inside the stream.
 */
#include "RequestHandlers.h"

#include "BearerToken.h"
#include "HostLogin.h"
#include "Operations.h"
#include "ProviderCatalog.h"
#include "ProviderService.h"
#include "ReplyStream.h"
#include "RequestLimits.h"
#include "RequestRecord.h"
#include "RequestSession.h"
#include "ServerContext.h"
#include "ServerErrors.h"
#include "ServerLog.h"
#include "ServerObjects.h"
#include "WorkerDatabase.h"

#include "wire/CompactPacket.h"
#include "wire/WireApplyResult.h"
#include "wire/WireError.h"
#include "wire/WireMessages.h"
#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

#include <httplib.h>

#include <memory>

using nlohmann::json;

namespace appserver
{

namespace
{

void reply(httplib::Response &response, int status, const json &body)
{
    response.status = status;
    response.set_content(body.dump(), wire::jsonContentType);
}

void replyError(httplib::Response &response, int status, const rtl::Exception &error)
{
    reply(response, status, wire::errorToJson(error.message(), error.className()));
}

json bodyOf(const ServerContext &context, const httplib::Request &request)
{
    // The shape is checked against the limits on the raw text, before the parser builds anything
    // from it.
    checkJsonShape(request.body, context.settings.limits);
    // With exceptions turned off, broken JSON comes back as a discarded value. Valid JSON that is
    // not an object, such as [1], is refused by the same test, so the decoders can count on an
    // object.
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw BadRequest(QStringLiteral("El cuerpo de la petición no es un objeto JSON"));
    return body;
}

QString tokenOf(const httplib::Request &request)
{
    return QString::fromStdString(bearerToken(request)).trimmed();
}

// The connection or session of the request's token; Unauthorized without one,
// or when `loggedIn` is asked for and the token is a mere connection.
Session sessionOf(ServerContext &context, const QString &token, bool loggedIn)
{
    const std::optional<Session> session = sessionOfRequest(*context.sessions, token);
    if (!session)
        throw Unauthorized(QStringLiteral("Sesión no válida o vencida: conéctese de nuevo al "
                                          "servidor de aplicaciones"));
    if (loggedIn && !session->loggedIn)
        throw Unauthorized(
            QStringLiteral("La petición necesita una sesión iniciada con ProgramLogin"));
    return *session;
}

// The session is settled before the worker's connection is asked for, so a request with a bad
// token ends in 401 here. The user is noted at once, because logFailure names him if the work
// fails later.
CallContext callContext(ServerContext &context, const httplib::Request &request, bool loggedIn)
{
    const QString token = tokenOf(request);
    Session session = sessionOf(context, token, loggedIn);
    currentRequest().user = session.user;
    return CallContext{context,
                       workerConnection(context.settings.database, context.settings.client),
                       token,
                       std::move(session),
                       QString::fromStdString(request.remote_addr),
                       QString()};
}

// A provider request: the provider it names and the session.
struct ProviderCall {
    const ProviderInfo &provider;
    CallContext call;
};

ProviderCall providerCall(ServerContext &context, const httplib::Request &request,
                          const QString &name)
{
    const ProviderInfo *provider = findProvider(name);
    if (!provider)
        throw NotFound(QStringLiteral("Proveedor desconocido: %1").arg(name));
    // The last part of the path and the catalog's spelling of the provider: a path ending in
    // /fetch with provider X is noted as "fetch X", however the client wrote the name's case.
    currentRequest().operation =
        QString::fromStdString(request.path).section(u'/', -1) + u' ' + provider->name;
    return ProviderCall{*provider, callContext(context, request, true)};
}

} // namespace

namespace
{

// A failure of the request's work on a live connection. A database error
// there is the request's own (a client's statement that is wrong, a row
// that breaks a constraint): a warning of that request, with its user. Any
// other failure is the server's.
void logFailure(const QString &what, const rtl::Exception &error)
{
    if (dynamic_cast<const rtl::DatabaseError *>(&error))
        log::warning(QStringLiteral("%1 falló (usuario %2): %3")
                         .arg(what, currentRequest().user, error.message()));
    else
        log::error(QStringLiteral("%1: %2").arg(what, error.message()));
}

// A database failure that is not the request's own: the server stops (its
// statements were stopped), or the connection broke under the request.
enum class Lost { No, Repeat, Answered };

Lost answerLostDatabase(const httplib::Request &request, httplib::Response &response,
                        const rtl::Exception &error, bool repeated)
{
    // Asked first: statements stopped with the server also arrive here as database errors, and
    // must be neither repeated nor reported as the request's own failure.
    if (clientStatementsInterrupted()) {
        replyError(response, 503, Unavailable(serverStoppingMessage()));
        return Lost::Answered;
    }
    // False means the connection still works, so the error belongs to the request and the caller
    // answers 500. When it was broken it is dropped here, and a second try gets a new one from
    // workerConnection().
    if (!dropWorkerConnectionIfBroken())
        return Lost::No;
    const QString path = QString::fromStdString(request.path);
    // Both conditions are needed: `repeated` limits the request to one more try, and `repeatable`
    // is set by the handlers only for work that writes nothing. A request that failed before its
    // handler set the flag is not marked by it.
    if (!repeated && currentRequest().repeatable) {
        log::warning(QStringLiteral("%1: se perdió la conexión con la base de datos (%2); se "
                                    "repite en una conexión nueva")
                         .arg(path, error.message()));
        // Clears whatever the failed try had already put in the response, so that nothing of it
        // mixes with the second answer.
        response = httplib::Response();
        return Lost::Repeat;
    }
    // It may have written before the connection broke: not run again here,
    // and told apart from a failure of the request itself.
    log::error(QStringLiteral("%1: %2").arg(path, error.message()));
    replyError(
        response, 503,
        Unavailable(
            QStringLiteral("Se perdió la conexión con la base de datos: %1").arg(error.message())));
    return Lost::Answered;
}

} // namespace

void answer(ServerContext &context, const httplib::Request &request, httplib::Response &response,
            RequestHandler handler)
{
    // At most two passes: the second runs with `repeated` true, and answerLostDatabase() then no
    // longer returns Repeat. Every other way out of the body returns.
    for (bool repeated = false;; repeated = true) {
        try {
            handler(context, request, response);
            return;
        } catch (const wire::FormatError &error) {
            replyError(response, 400, error);
        } catch (const BadRequest &error) {
            replyError(response, 400, error);
        } catch (const Unauthorized &error) {
            replyError(response, 401, error);
        } catch (const Refused &error) {
            replyError(response, 403, error);
        } catch (const NotFound &error) {
            replyError(response, 404, error);
        } catch (const TooLarge &error) {
            replyError(response, 413, error);
        } catch (const TooMany &error) {
            replyError(response, 429, error);
        } catch (const Unavailable &error) {
            replyError(response, 503, error);
        } catch (const rtl::Exception &error) {
            // The clauses above catch more specific errors, and clauses are tried in order, so
            // this general one must stay after them; placed first it would turn a 401 or a 404
            // into a database failure or a 500.
            const Lost lost = answerLostDatabase(request, response, error, repeated);
            if (lost == Lost::Repeat)
                continue;
            // Answered needs nothing more: the 503 is already in the response.
            if (lost == Lost::No) {
                logFailure(QString::fromStdString(request.path), error);
                replyError(response, 500, error);
            }
        } catch (const std::exception &error) {
            // The detail goes to the log only; the client gets a general text.
            log::error(QStringLiteral("%1: %2").arg(QString::fromStdString(request.path),
                                                    QString::fromLocal8Bit(error.what())));
            reply(response, 500,
                  wire::errorToJson(QStringLiteral("Error interno del servidor"),
                                    QStringLiteral("Exception")));
        }
        return;
    }
}

void answerUnrouted(const httplib::Request &request, httplib::Response &response)
{
    // An error status set earlier is kept: 413 stays 413, while 0 or 200, which say nothing of a
    // failure, become 404.
    const int status = response.status == 0 || response.status == 200 ? 404 : response.status;
    reply(response, status,
          wire::errorToJson(QStringLiteral("Petición desconocida: %1 %2")
                                .arg(QString::fromStdString(request.method),
                                     QString::fromStdString(request.path)),
                            QStringLiteral("EDatabaseError")));
}

void handleServerInfo(ServerContext &, const httplib::Request &, httplib::Response &response)
{
    reply(
        response, 200,
        wire::ServerInfo{QStringLiteral("lurien-appserver"), serverVersion(), wire::protocolVersion}
            .encode());
}

void handleHostLogin(ServerContext &context, const httplib::Request &request,
                     httplib::Response &response)
{
    const wire::HostLoginRequest login = wire::HostLoginRequest::decode(bodyOf(context, request));
    const QString &user = login.user;
    const QString peer = QString::fromStdString(request.remote_addr);
    currentRequest().user = user;
    // Zero seconds lets the attempt go on. While the wait lasts the password is not even tried,
    // and the refusal is not counted as another failure, so asking again here does not go through
    // failed().
    if (const int wait = context.loginThrottle.waitSeconds(user, peer)) {
        log::warning(QStringLiteral("inicio de sesión del menú frenado: usuario %1 desde %2")
                         .arg(user, peer));
        throw TooMany(QStringLiteral("Demasiados intentos fallidos; intente de nuevo en %1 "
                                     "segundos")
                          .arg(wait));
    }
    // Only Unauthorized counts against the user and address. A database failure leaves the
    // throttle as it was and goes on to answer(), so an outage does not lock users out.
    try {
        const HostSession session = hostLogin(
            workerConnection(context.settings.database, context.settings.client).connection(), user,
            login.password, context.settings.hostSessionMinutes);
        context.loginThrottle.succeeded(user, peer);
        log::info(QStringLiteral("inicio de sesión del menú: usuario %1").arg(session.user));
        reply(response, 200,
              wire::HostSession{session.session, session.user, session.expiresAt}.encode());
    } catch (const Unauthorized &) {
        context.loginThrottle.failed(user, peer);
        currentRequest().failedLogin = true;
        log::warning(QStringLiteral("inicio de sesión del menú rechazado: usuario %1").arg(user));
        throw;
    }
}

void handleConnect(ServerContext &context, const httplib::Request &request,
                   httplib::Response &response)
{
    const wire::ConnectRequest asked = wire::ConnectRequest::decode(bodyOf(context, request));
    // No session is asked for: this request is what creates the token. The answer names the object
    // that was resolved, not the text the client sent.
    const ServerObject &object =
        resolveServerObject(asked.classId, asked.programId, asked.publicKeyToken);
    const QString token = context.sessions->openConnection(
        object.programId, QString::fromStdString(request.remote_addr));
    reply(response, 200,
          wire::ConnectAnswer{token, object.programId,
                              object.classId.toString(QUuid::WithBraces).toUpper()}
              .encode());
}

void handleDisconnect(ServerContext &context, const httplib::Request &request,
                      httplib::Response &response)
{
    const QString token = tokenOf(request);
    // Called for its check alone: an unknown or expired token gets 401 instead of a silent
    // success. A connection without login is enough to close itself.
    sessionOf(context, token, false);
    context.sessions->close(token);
    reply(response, 200, json::object());
}

void handleCall(ServerContext &context, const httplib::Request &request,
                httplib::Response &response)
{
    wire::CallRequest asked = wire::CallRequest::decode(bodyOf(context, request));
    const Operation *operation = findOperation(asked.name);
    if (!operation)
        throw NotFound(QStringLiteral("Operación desconocida: %1").arg(asked.name));
    currentRequest().operation = QStringLiteral("call ") + QLatin1String(operation->name);
    // Set before the operation runs, since answerLostDatabase() reads it after a failure. An
    // operation that may write is not run twice.
    currentRequest().repeatable = operation->readsOnly;
    CallContext call = callContext(context, request, !operation->beforeLogin);

    // A reference into the decoded request: the same list goes to the operation and then into the
    // answer, so the answer carries the values it holds after the run.
    QList<rtl::Variant> &args = asked.args;
    if (args.size() != operation->argumentCount)
        throw BadRequest(QStringLiteral("%1 recibe %2 argumentos, no %3")
                             .arg(QLatin1String(operation->name))
                             .arg(operation->argumentCount)
                             .arg(args.size()));

    const rtl::Variant result = operation->run(call, args);
    reply(response, 200, wire::CallAnswer{result, args, call.newSessionToken}.encode());
}

namespace
{

// A small first packet, so that the client starts at once, then packets
// large enough that their frames cost nothing against their rows.
constexpr qint64 compactFirstPacketBytes = 32 * 1024;
constexpr qint64 compactPacketBytes = 1024 * 1024;

// The packets of a compact fetch into the stream. Failures before the first
// packet are the request's (a status and a JSON error); after it they end
// the stream with a failure frame, since the HTTP thread owns the answer. A
// server that stops ends it with the cut frame after the packets sent, so
// the client asks another server for the rest.
void streamCompact(ProviderCall &served, const db::ProviderRequest &asked, ReplyStream &stream)
{
    std::string bytes;
    bool begun = false;
    qint64 rows = 0;
    qint64 rowsSent = 0; // of the packets the stream took
    // The first successful send begins the stream, the later ones push. A refused block is lost,
    // and rowsSent keeps its old value: with 500 rows taken and a packet of 800 refused, rows is
    // 1300 and rowsSent 500. The clear() gives the moved-from string a known empty state for the
    // next frame.
    const auto send = [&] {
        const bool open = begun ? stream.push(std::move(bytes)) : stream.begin(std::move(bytes));
        begun = begun || open;
        if (open)
            rowsSent = rows;
        bytes.clear();
        return open;
    };
    // Before the stream has begun the answer can still be a whole one, so this throws and answer()
    // makes it a 503. Afterwards the count noted by the packet callback is set back to rowsSent,
    // because it may include a packet the stream refused.
    const auto cut = [&] {
        if (!begun)
            throw Unavailable(serverStoppingMessage());
        currentRequest().rows = rowsSent;
        currentRequest().cut = true;
        bytes.clear();
        // The count in the frame must be that of the packets queued, since the client continues
        // from it. pushLast() is used because push() takes nothing once the stream is stopping.
        wire::compact::appendCut(bytes, rowsSent, serverStoppingMessage());
        stream.pushLast(std::move(bytes));
    };
    try {
        streamRecords(served.call, served.provider, asked.commandText, asked.params,
                      {compactFirstPacketBytes, compactPacketBytes}, [&](db::DataPacket &packet) {
                          // The header goes once, in the same block as the first rows. Returning
                          // what send() gives ends the reading as soon as the stream takes no
                          // more.
                          if (!begun)
                              wire::compact::appendHeader(bytes, packet.fieldDefs(),
                                                          packet.params());
                          wire::compact::appendRows(bytes, packet);
                          rows += packet.rowCount();
                          currentRequest().rows = rows;
                          return send();
                      });
        // The end frame is only prepared here, in the buffer the last send() left empty; it goes
        // out below, by the same path as a failure frame.
        wire::compact::appendSuccess(bytes, rows);
    } catch (const rtl::Exception &error) {
        // Unless the statement was stopped with the server.
        if (!stream.stopping()) {
            // Nothing has been sent yet, so the error goes to answer(), which can still choose a
            // status or repeat the whole fetch.
            if (!begun)
                throw;
            const QString what = QStringLiteral("fetch %1").arg(served.provider.name);
            // answer() will not see this error, so a broken connection has to be dropped here.
            // There is no repeat: the client already holds rows, and a second run would send them
            // again.
            if (dropWorkerConnectionIfBroken())
                log::error(QStringLiteral("%1: %2").arg(what, error.message()));
            else
                logFailure(what, error);
            wire::compact::appendFailure(bytes, error.className(), error.message());
        }
    } catch (const std::exception &error) {
        if (!begun)
            throw;
        log::error(QStringLiteral("fetch %1: %2")
                       .arg(served.provider.name, QString::fromLocal8Bit(error.what())));
        wire::compact::appendFailure(bytes, QStringLiteral("Exception"),
                                     QStringLiteral("Error interno del servidor"));
    }
    // The end frame goes out unless the server stops first: then the cut frame.
    if (!stream.stopping() && begun && send())
        return;
    // Tested again because the stop may come while send() waits for room. If send() failed because
    // the client is gone, neither branch applies and the stream ends without a last frame.
    if (stream.stopping())
        cut();
}

} // namespace

void handleFetch(ServerContext &context, const httplib::Request &request,
                 httplib::Response &response, ReplyStream &stream)
{
    // Before its first packet a fetch has sent nothing and written nothing.
    currentRequest().repeatable = true;
    const wire::ProviderCallRequest asked =
        wire::ProviderCallRequest::decode(bodyOf(context, request));
    ProviderCall served = providerCall(context, request, asked.request.providerName);
    const QString &format = asked.format;
    if (format == QLatin1String(wire::compactFormat)) {
        streamCompact(served, asked.request, stream);
        return;
    }
    // An empty format asks for the whole XML packet. The name is checked only after the session
    // and provider, so a request without a session gets 401 whatever its format.
    if (!format.isEmpty())
        throw BadRequest(QStringLiteral("Formato de respuesta desconocido: %1").arg(format));
    const db::DataPacket packet =
        fetchRecords(served.call, served.provider, asked.request.commandText, asked.request.params);
    // The body is the packet's XML itself, kept whole in the answer.
    currentRequest().rows = packet.rowCount();
    response.status = 200;
    response.body = packet.toXml().toStdString();
    response.set_header("Content-Type", wire::packetContentType);
}

void handleExecute(ServerContext &context, const httplib::Request &request,
                   httplib::Response &response)
{
    // Unlike a fetch, this does not mark the request as repeatable: the statement may have written
    // before a connection broke, and running it again could apply it twice.
    const wire::ProviderCallRequest asked =
        wire::ProviderCallRequest::decode(bodyOf(context, request));
    ProviderCall served = providerCall(context, request, asked.request.providerName);
    const int affected = executeStatement(served.call, served.provider, asked.request.commandText,
                                          asked.request.params);
    reply(response, 200, wire::toJson(db::ExecuteResult{affected, asked.request.params}));
}

void handleApply(ServerContext &context, const httplib::Request &request,
                 httplib::Response &response)
{
    // A delta writes too, so here as well the request is not marked repeatable.
    const wire::ApplyRequest asked = wire::ApplyRequest::decode(bodyOf(context, request));
    ProviderCall served = providerCall(context, request, asked.provider);
    // The delta is read only for a request of a session.
    const db::ApplyResult result =
        applyDelta(served.call, served.provider, asked.deltaPacket(), asked.maxErrors);
    reply(response, 200, wire::toJson(result));
}

} // namespace appserver
