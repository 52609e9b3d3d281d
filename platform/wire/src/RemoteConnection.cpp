/*
 * Keeps one connection to an application server: open() exchanges the server identity and public
 * key token for a connection token, and later requests send that token over the same HTTP channel.
 * A call's answer may replace it with a session token, which then serves until close(). Setters
 * that change where the connection points close it first. Fetches arrive as a stream of packets
 * that getRecords() joins into one, while executes and applies are single JSON exchanges. m_mutex
 * guards the token and the session flag.
 */
#include "wire/RemoteConnection.h"

#include "RemoteHttp.h"

#include "wire/CompactPacket.h"
#include "wire/WireApplyResult.h"
#include "wire/WireMessages.h"
#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

#include <QMutexLocker>

using nlohmann::json;

using db::ApplyResult;
using db::DataPacket;
using db::ProviderRequest;
using db::RecordId;
using db::RowState;

namespace wire
{

RemoteConnection::RemoteConnection(QObject *parent) : QObject(parent) {}

RemoteConnection::~RemoteConnection()
{
    // close() runs the disconnect hooks, which may throw, and an exception leaving a destructor
    // would end the program.
    try {
        close();
    } catch (...) {
    }
}

void RemoteConnection::setComputerName(const QString &name)
{
    if (name == m_computerName)
        return;
    // An open channel was built from the old name, so it cannot outlive the change; the next
    // open() parses the new one.
    close();
    m_computerName = name;
}

void RemoteConnection::setClassId(const QUuid &id)
{
    if (id == m_classId)
        return;
    close();
    m_classId = id;
}

QString RemoteConnection::serverGuid() const
{
    return m_classId.isNull() ? QString() : m_classId.toString(QUuid::WithBraces).toUpper();
}

void RemoteConnection::setServerGuid(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        setClassId(QUuid());
        return;
    }
    const QUuid id = QUuid::fromString(text.trimmed());
    // A malformed text throws before setClassId(), so the old id and an open connection stay as
    // they were. Blank text instead clears the id.
    if (id.isNull())
        throw rtl::ConversionError(
            QStringLiteral("'%1' no es un identificador de clase válido").arg(text));
    setClassId(id);
}

void RemoteConnection::setServerName(const QString &name)
{
    if (name == m_serverName)
        return;
    close();
    m_serverName = name;
}

void RemoteConnection::setConnected(bool value)
{
    if (value)
        open();
    else
        close();
}

void RemoteConnection::open()
{
    if (m_connected)
        return;
    // The hook runs before the name and ids are read, so it can still set them: close() does
    // nothing while unconnected.
    if (beforeConnect)
        beforeConnect(*this);
    // Held in a local until the server has answered, so a failed connect leaves the object closed
    // and open() can be tried again.
    auto http = std::make_unique<detail::RemoteHttp>(detail::parseRemoteEndpoints(m_computerName),
                                                     detail::rpcTimeoutSeconds());
    const QString connectionToken =
        ConnectAnswer::decode(
            http->post(pathConnect,
                       ConnectRequest{serverGuid(), m_serverName, m_publicKeyToken}.encode()))
            .connection;
    {
        QMutexLocker lock(&m_mutex);
        m_token = connectionToken;
        m_session = false;
    }
    m_http = std::move(http);
    m_connected = true;
    if (afterConnect)
        afterConnect(*this);
}

void RemoteConnection::close()
{
    if (!m_connected)
        return;
    // The token and channel still work here, so the hook can make last requests; if it throws, the
    // connection stays open.
    if (beforeDisconnect)
        beforeDisconnect(*this);
    try {
        m_http->post(wire::pathDisconnect, json::object(), token());
    } catch (const rtl::Exception &) {
        // The server may be gone already; the session lapses there anyway.
    }
    {
        QMutexLocker lock(&m_mutex);
        m_token.clear();
        m_session = false;
    }
    m_http.reset();
    m_connected = false;
    if (afterDisconnect)
        afterDisconnect(*this);
}

bool RemoteConnection::hasSession() const
{
    QMutexLocker lock(&m_mutex);
    return m_session;
}

QString RemoteConnection::token() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

detail::RemoteHttp &RemoteConnection::channel() const
{
    if (!m_connected || !m_http)
        throw rtl::DatabaseError(
            QStringLiteral("%1: no hay conexión con el servidor de aplicaciones")
                .arg(objectName().isEmpty() ? QStringLiteral("RemoteConnection") : objectName()));
    return *m_http;
}

rtl::Variant RemoteConnection::call(const QString &name, QList<rtl::Variant> &args)
{
    CallAnswer answer =
        CallAnswer::decode(channel().post(pathCall, CallRequest{name, args}.encode(), token()));
    // Checked before args is assigned, so a mismatch leaves the caller's list untouched and the
    // other overload can index its values by position.
    if (answer.args.size() != args.size())
        throw FormatError(QStringLiteral("%1: la respuesta no trae los %2 argumentos")
                              .arg(name)
                              .arg(args.size()));
    args = std::move(answer.args);
    // From here on requests carry the session token in place of the one from open().
    if (!answer.session.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        m_token = answer.session;
        m_session = true;
    }
    return answer.result;
}

rtl::Variant
RemoteConnection::call(const QString &name,
                       std::initializer_list<std::reference_wrapper<rtl::Variant>> args)
{
    QList<rtl::Variant> values;
    for (const rtl::Variant &arg : args)
        values << arg;
    const rtl::Variant result = call(name, values);
    // Written back by position, and only after the call succeeded; when it throws, the caller's
    // variables keep their values.
    int i = 0;
    for (rtl::Variant &arg : args)
        arg = values.at(i++);
    return result;
}

rtl::Variant RemoteConnection::call(const QString &name)
{
    QList<rtl::Variant> none;
    return call(name, none);
}

DataPacket RemoteConnection::getRecords(const ProviderRequest &request)
{
    // Nothing of the answer is handed over before it is whole, so an answer
    // cut midway (its server died or is stopping) is asked for again from
    // its start, on the server the channel has moved to; once per server.
    for (int tried = 1;; ++tried) {
        try {
            return gatherRecords(request);
        } catch (const StreamCut &) {
            // With two servers, the first cut (tried 1) asks again and the second (tried 2) is
            // rethrown; with one server the first cut is final.
            if (tried >= channel().serverCount())
                throw;
        }
    }
}

DataPacket RemoteConnection::gatherRecords(const ProviderRequest &request)
{
    DataPacket whole;
    bool first = true;
    fetchPackets(request, [&](DataPacket &&packet) {
        // The first packet is moved in whole and becomes the base. Rows of later ones are copied
        // into records of its store, so packets of 100, 100 and 50 rows give one of 250.
        if (first) {
            whole = std::move(packet);
            first = false;
            return true;
        }
        for (int row = 0; row < packet.rowCount(); ++row) {
            const RecordId record = whole.store().newRecord();
            whole.store().copyRecordFrom(packet.store(), packet.recordOf(row), record);
            whole.appendRecord(record, RowState::Unmodified);
        }
        return true;
    });
    return whole;
}

void RemoteConnection::fetchPackets(const ProviderRequest &request,
                                    const std::function<bool(DataPacket &&)> &take)
{
    const json body = ProviderCallRequest{request, QLatin1String(compactFormat)}.encode();
    CompactPacketReader reader(take);
    // Becomes true only when the reader refuses more data before the end frame; then the request
    // is dropped and finish() is skipped, as the rest was never read.
    bool stopped = false;
    channel().postStreamed(wire::pathFetch, body, token(), [&](const char *data, size_t size) {
        // After the end frame the rest of the answer (its last chunk) is
        // read too, so that the connection stays usable.
        stopped = !reader.feed(data, size) && !reader.ended();
        return !stopped;
    });
    if (!stopped)
        reader.finish();
}

db::ExecuteResult RemoteConnection::execute(const ProviderRequest &request)
{
    // Not repeated once it may have reached a server, so a lost answer does not tell whether the
    // statement ran; the same holds for applyUpdates().
    return executeResultFromJson(
        channel().post(pathExecute, ProviderCallRequest{request, QString()}.encode(), token()));
}

ApplyResult RemoteConnection::applyUpdates(const QString &providerName, const DataPacket &delta,
                                           int maxErrors)
{
    return applyResultFromJson(channel().post(
        pathApply, ApplyRequest::of(providerName, delta, maxErrors).encode(), token()));
}

} // namespace wire
