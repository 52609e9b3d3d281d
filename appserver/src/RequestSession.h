#pragma once
// The session of the request's token. A request asks for it twice (before
// routing, for the bound of its body, and in its handler); the store, which
// may be the database, is asked once per request.

#include "SessionStore.h"

#include <optional>

namespace appserver
{

std::optional<Session> sessionOfRequest(SessionStore &store, const QString &token);

} // namespace appserver
