#pragma once
// What the server notes of the request it is serving, for its log line and
// its metrics: the operation, the user, the rows sent and whether a login
// failed; and the session of its token, looked up once. The HTTP thread of a request owns its
// record; the database thread that runs the request's work writes to the same record while it does.

#include "SessionStore.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace appserver
{

struct RequestRecord {
    QElapsedTimer started;
    QString operation; // "fetch DtsOrvalt", "call ProgramLogin", ... empty: from the path
    QString user;
    qint64 rows = 0;
    qint64 streamedBytes = 0; // of an answer written in chunks
    bool failedLogin = false;
    bool cut = false; // a stream the stopping server broke off with its cut frame
    // The request only reads: when its database connection breaks under it,
    // it is run once more on a new one.
    bool repeatable = false;
    bool recorded = false; // logged and counted
    // The session of `sessionToken` as the store gave it (see
    // RequestSession.h); empty `sessionToken`: not looked up yet.
    QString sessionToken;
    std::optional<Session> session;
};

// The record of the request this thread serves.
RequestRecord &currentRequest();
// On the HTTP thread, when a request's headers have been read.
void beginRequest();
// On the HTTP thread, once the answer has been written.
void endRequest();

// While it lives, currentRequest() on this thread is `record` (the database
// thread working for an HTTP thread).
class RequestRecordScope
{
public:
    explicit RequestRecordScope(RequestRecord &record);
    ~RequestRecordScope();

    RequestRecordScope(const RequestRecordScope &) = delete;
    RequestRecordScope &operator=(const RequestRecordScope &) = delete;

private:
    RequestRecord *m_previous;
};

} // namespace appserver
