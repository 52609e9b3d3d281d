#pragma once
// A client of the test server, as the module is one: the remote connection
// to a server object, the host login and ProgramLogin.

#include "ServerProcess.h"

#include "wire/RemoteConnection.h"

#include "rtl/Variant.h"

#include <memory>

namespace testserver
{

inline const QString dcomProgramId = QStringLiteral("ZOrvalt.ZOrvaltDmr");
inline const QString dcomClassId = QStringLiteral("{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}");
inline const QString netProgramId = QStringLiteral("ZOrvaltBD.ZOrvalt");
inline const QString netClassId = QStringLiteral("{EAF46695-FA22-4612-BA90-F218CBD6FE59}");
inline const QString netPublicKeyToken = QStringLiteral("f41e0b2957cd6e08");

// The host session string of a user (logged in once per server and user).
QString hostSession(ServerProcess &server, const QString &user,
                    const QString &password = demoPassword);

// Connected to the DCOM-mode server object, not logged in.
std::unique_ptr<wire::RemoteConnection> connectTo(ServerProcess &server);

// The eight elements of a login request.
rtl::Variant loginRequest(const QString &hostSession, const QString &user, int company,
                          const QString &program = QStringLiteral("ZOrvalt"));

struct LoginAnswer {
    int status = -1;
    rtl::Variant reply;
    QString error;
};
LoginAnswer programLogin(wire::RemoteConnection &connection, const rtl::Variant &request);

// Connected and logged in as the user on the company.
std::unique_ptr<wire::RemoteConnection> loggedIn(ServerProcess &server,
                                                 const QString &user = QStringLiteral("DEMOC"),
                                                 int company = 1,
                                                 const QString &password = demoPassword);

} // namespace testserver
