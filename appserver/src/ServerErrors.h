#pragma once
// Failures of a request that the server answers with a status of their own
// (appserver/PROTOCOL.md, Errors). Any other rtl::Exception is a 500.

#include "rtl/Exception.h"

namespace appserver
{

#define APPSERVER_DECLARE_ERROR(Name)                                                              \
    class Name : public rtl::DatabaseError                                                         \
    {                                                                                              \
    public:                                                                                        \
        using rtl::DatabaseError::DatabaseError;                                                   \
    };

APPSERVER_DECLARE_ERROR(BadRequest)   // a malformed request: 400
APPSERVER_DECLARE_ERROR(Unauthorized) // no valid token for the request: 401
APPSERVER_DECLARE_ERROR(Refused)      // refused by a rule of the server: 403
APPSERVER_DECLARE_ERROR(NotFound)     // unknown server object, operation or provider: 404
APPSERVER_DECLARE_ERROR(TooLarge)     // a request beyond the server's bounds: 413
APPSERVER_DECLARE_ERROR(TooMany)      // too many requests or failed logins: 429
// The server stops, or its database cannot be reached: 503, nothing was done
// (or what was begun was undone), so the client may ask another server.
APPSERVER_DECLARE_ERROR(Unavailable)

#undef APPSERVER_DECLARE_ERROR

// What a stopping server answers new requests, and the reason of the streams
// it cuts.
inline QString serverStoppingMessage()
{
    return QStringLiteral("El servidor se está deteniendo");
}

} // namespace appserver
