/*
 * Takes a test client through the steps of a session: a host login yields a session string, a
 * connection is opened to the server object, and ProgramLogin is called on it with a request
 * carrying that string. loggedIn chains all of these, while the separate functions let a test stop
 * or vary a step.
 */
#include "RemoteSession.h"

#include "wire/RemoteHostLogin.h"

#include <gtest/gtest.h>

#include <QHash>

namespace testserver
{

// Results are kept for the life of the process. A login that throws stores nothing, so the next
// call tries again.
QString hostSession(ServerProcess &server, const QString &user, const QString &password)
{
    static QHash<QString, QString> sessions;
    // The address and database are part of the key, so a session is never reused for another
    // server.
    const QString key =
        server.computerName() + "|" + server.databaseUrl() + "|" + user + "|" + password;
    if (!sessions.contains(key))
        sessions.insert(key, wire::remoteHostLogin(server.computerName(), user, password).session);
    return sessions.value(key);
}

std::unique_ptr<wire::RemoteConnection> connectTo(ServerProcess &server)
{
    auto connection = std::make_unique<wire::RemoteConnection>();
    connection->setObjectName("DCOMCnction");
    connection->setComputerName(server.computerName());
    connection->setServerGuid(dcomClassId);
    connection->setServerName(dcomProgramId);
    connection->open();
    return connection;
}

rtl::Variant loginRequest(const QString &hostSession, const QString &user, int company,
                          const QString &program)
{
    return rtl::Variant::arrayOf({hostSession, user, QString(), QStringLiteral("C"), company,
                                  program, QStringLiteral("127.0.0.1"), QStringLiteral("DCOM")});
}

LoginAnswer programLogin(wire::RemoteConnection &connection, const rtl::Variant &request)
{
    rtl::Variant in = request;
    rtl::Variant reply;
    rtl::Variant error = QString();
    LoginAnswer answer;
    answer.status = connection.call("ProgramLogin", {in, reply, error}).toInt();
    answer.reply = reply;
    answer.error = error.toString();
    return answer;
}

std::unique_ptr<wire::RemoteConnection> loggedIn(ServerProcess &server, const QString &user,
                                                 int company, const QString &password)
{
    auto connection = connectTo(server);
    const LoginAnswer answer =
        programLogin(*connection, loginRequest(hostSession(server, user, password), user, company));
    // Non-fatal: after a refused login the caller still receives the open connection.
    EXPECT_EQ(answer.status, 0) << answer.error.toStdString();
    return connection;
}

} // namespace testserver
