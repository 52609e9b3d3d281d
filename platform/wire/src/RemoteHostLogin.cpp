/*
 * Opens a host session by posting the user and password over a channel that lives for this one
 * call, then reading the session, user and expiry from the answer.
 */
#include "wire/RemoteHostLogin.h"

#include "RemoteHttp.h"

#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

namespace wire
{

HostSession remoteHostLogin(const QString &computerName, const QString &user,
                            const QString &password)
{
    detail::RemoteHttp http(detail::parseRemoteEndpoints(computerName),
                            detail::rpcTimeoutSeconds());
    const nlohmann::json answer = http.post(
        wire::pathHostLogin, {{"user", wire::utf8(user)}, {"password", wire::utf8(password)}});
    HostSession session;
    session.session = wire::textMember(answer, "hostSession");
    session.user = wire::textMember(answer, "user");
    // Text that is not an ISO date gives an invalid QDateTime here, not an exception.
    session.expiresAt = QDateTime::fromString(wire::textMember(answer, "expiresAt"), Qt::ISODate);
    return session;
}

} // namespace wire
