/*
 * Posts a user name and password to the application server over a channel that lives for one
 * request, and returns the decoded session.
 */
#include "wire/RemoteHostLogin.h"

#include "RemoteHttp.h"

#include "wire/WireProtocol.h"

namespace wire
{

HostSession remoteHostLogin(const QString &computerName, const QString &user,
                            const QString &password)
{
    detail::RemoteHttp http(detail::parseRemoteEndpoints(computerName),
                            detail::rpcTimeoutSeconds());
    return HostSession::decode(http.post(pathHostLogin, HostLoginRequest{user, password}.encode()));
}

} // namespace wire
