#pragma once
// The handler of each request of the protocol, and the wrapper that turns
// their failures into the protocol's error answers.

#include <functional>

namespace httplib
{
struct Request;
struct Response;
} // namespace httplib

namespace appserver
{

struct ServerContext;
class ReplyStream;

using RequestHandler =
    std::function<void(ServerContext &, const httplib::Request &, httplib::Response &)>;

// Runs the handler; an error it raises becomes the status and body of the
// protocol (400, 401, 403, 404 or 500 with the message).
void answer(ServerContext &context, const httplib::Request &request, httplib::Response &response,
            RequestHandler handler);
// 404 (or the status already set) for a path the protocol does not know.
void answerUnrouted(const httplib::Request &request, httplib::Response &response);

void handleServerInfo(ServerContext &, const httplib::Request &, httplib::Response &);
void handleHostLogin(ServerContext &, const httplib::Request &, httplib::Response &);
void handleConnect(ServerContext &, const httplib::Request &, httplib::Response &);
void handleDisconnect(ServerContext &, const httplib::Request &, httplib::Response &);
void handleCall(ServerContext &, const httplib::Request &, httplib::Response &);
// A fetch that asks for the compact format begins `stream` and writes its
// packets into it as the rows are read; any other is answered whole.
void handleFetch(ServerContext &, const httplib::Request &, httplib::Response &,
                 ReplyStream &stream);
void handleExecute(ServerContext &, const httplib::Request &, httplib::Response &);
void handleApply(ServerContext &, const httplib::Request &, httplib::Response &);

} // namespace appserver
