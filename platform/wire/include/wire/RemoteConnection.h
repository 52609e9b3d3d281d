#pragma once
// The connection to a server object of the application server (the suite's
// remote data module): computer name, class and program identifiers, the
// connected state, late-bound calls with arguments by reference, and the
// providers of client data sets (it is their AppServer). Speaks the protocol
// of appserver/PROTOCOL.md over HTTP/1.1 with keep-alive; time-outs from
// LURIEN_RPC_TIMEOUT (seconds, default 30), and a deadline for a whole
// request, a fetch's stream included, from LURIEN_RPC_FETCH_DEADLINE
// (seconds, default four hours).
//
// The computer name: "" (this machine), "host", "host:port",
// "https://host[:port]"; the default port is 8211. A list of them separated
// by commas ("host1:8211,host2:8212") names servers sharing one database:
// on a transport failure the connection moves to the next and repeats the
// requests that are safe to repeat (see RemoteHttp.h); the session stays
// valid there.
//
// The session: connecting yields a connection token that allows only
// Set_Appserver and ProgramLogin; a successful ProgramLogin answers with the
// session token, which the connection keeps and sends with every later
// request until it disconnects.

#include "db/AppServer.h"
#include "db/Loadable.h"
#include "wire/WireExport.h"

#include "rtl/Variant.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <memory>

namespace wire
{

namespace detail
{
class RemoteHttp;
}

class LURIEN_WIRE_EXPORT RemoteConnection : public QObject,
                                            public db::AppServer,
                                            public db::Loadable
{
    Q_OBJECT
    Q_PROPERTY(QString computerName READ computerName WRITE setComputerName)
    Q_PROPERTY(QString serverGuid READ serverGuid WRITE setServerGuid)
    Q_PROPERTY(QString serverName READ serverName WRITE setServerName)
    Q_PROPERTY(bool connected READ connected WRITE setConnected)

public:
    explicit RemoteConnection(QObject *parent = nullptr);
    ~RemoteConnection() override; // disconnects without raising

    // Changing any of these closes an open connection.
    QString computerName() const { return m_computerName; }
    void setComputerName(const QString &name);
    QUuid classId() const { return m_classId; }
    void setClassId(const QUuid &id);
    // The class identifier as text in braces; "" when null. The setter takes
    // that form (empty gives null); rtl::ConversionError for malformed text.
    QString serverGuid() const;
    void setServerGuid(const QString &text);
    // The program identifier of the server object ("ZOrvalt.ZOrvaltDmr").
    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name);
    // Sent with the connect request; required by some server objects.
    QString publicKeyToken() const { return m_publicKeyToken; }
    void setPublicKeyToken(const QString &token) { m_publicKeyToken = token; }

    bool connected() const { return m_connected; }
    // true: open(), false: close(). Subclasses override to report failures
    // in their own words.
    virtual void setConnected(bool value);
    // Connects to the server object; rtl::DatabaseError with the server's
    // refusal or the transport failure; the connection stays closed then.
    void open();
    // Ends the session on the server (failures there are ignored).
    void close();
    // True once a ProgramLogin has given this connection a session.
    bool hasSession() const;

    // A late-bound operation of the server object. The arguments are passed
    // by reference: each takes the value the server left in it. Raises the
    // server's error (rtl::DatabaseError unless the server names another
    // class), and rtl::DatabaseError when not connected.
    rtl::Variant call(const QString &name, QList<rtl::Variant> &args);
    rtl::Variant call(const QString &name,
                      std::initializer_list<std::reference_wrapper<rtl::Variant>> args);
    rtl::Variant call(const QString &name);

    // AppServer: the named providers of the server object. The rows come
    // whole: an answer cut midway is asked for again on the next server.
    db::DataPacket getRecords(const db::ProviderRequest &request) override;
    // The rows of a fetch packet after packet, each decoded as soon as its
    // bytes have arrived and handed to `take` on this thread (the first
    // small, later ones of about a mebibyte); `take` returns false to stop.
    // Bytes are read only while `take` does not hold the thread, so what is
    // in flight is one packet and the socket's buffers. Raises the server's
    // error, also one that ends the rows after some packets, and an error
    // when the answer is cut before its end.
    void fetchPackets(const db::ProviderRequest &request,
                      const std::function<bool(db::DataPacket &&)> &take) override;
    db::ExecuteResult execute(const db::ProviderRequest &request) override;
    db::ApplyResult applyUpdates(const QString &providerName, const db::DataPacket &delta,
                                 int maxErrors) override;

    std::function<void(RemoteConnection &)> beforeConnect;
    std::function<void(RemoteConnection &)> afterConnect;
    std::function<void(RemoteConnection &)> beforeDisconnect;
    std::function<void(RemoteConnection &)> afterDisconnect;

private:
    db::DataPacket gatherRecords(const db::ProviderRequest &request);
    QString token() const;
    detail::RemoteHttp &channel() const; // rtl::DatabaseError when not connected

    QString m_computerName;
    QUuid m_classId;
    QString m_serverName;
    QString m_publicKeyToken;
    bool m_connected = false;
    mutable QMutex m_mutex; // guards the token
    QString m_token;
    bool m_session = false;
    std::unique_ptr<detail::RemoteHttp> m_http;
};

} // namespace wire
