/*
 * Keeps the store's last answer in the request's record, an empty one too, and asks again only
 * when the token differs.
 */
#include "RequestSession.h"

#include "RequestRecord.h"

namespace appserver
{

std::optional<Session> sessionOfRequest(SessionStore &store, const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    RequestRecord &record = currentRequest();
    if (record.sessionToken != token) {
        record.session = store.find(token);
        record.sessionToken = token;
    }
    return record.session;
}

} // namespace appserver
