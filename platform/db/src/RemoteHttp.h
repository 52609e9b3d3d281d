#pragma once
// One HTTP/1.1 channel to the application server: JSON requests with the
// session token, keep-alive, the configured time-outs, answers checked and
// failures raised with the server's message.

#include "RemoteEndpoint.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace httplib
{
class Client;
}

namespace db::detail
{

// LURIEN_RPC_TIMEOUT in seconds (whole, above 0); the protocol's default
// otherwise.
int rpcTimeoutSeconds();

class RemoteHttp
{
public:
    RemoteHttp(const RemoteEndpoint &endpoint, int timeoutSeconds);
    ~RemoteHttp();

    // The parsed answer of a 200; otherwise raises the server's error, and
    // rtl::DatabaseError naming the address when the server cannot be reached.
    nlohmann::json post(const char *path, const nlohmann::json &body, const QString &token = {});
    nlohmann::json get(const char *path);

    // The same for an answer read as it arrives: `receive` takes the bytes
    // of a 200 piece by piece and returns false to read no further (which
    // ends the request without an error); what it throws is thrown here.
    void postStreamed(const char *path, const nlohmann::json &body, const QString &token,
                      const std::function<bool(const char *, std::size_t)> &receive);

    QString address() const { return m_endpoint.baseUrl(); }

    RemoteHttp(const RemoteHttp &) = delete;
    RemoteHttp &operator=(const RemoteHttp &) = delete;

private:
    RemoteEndpoint m_endpoint;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace db::detail
