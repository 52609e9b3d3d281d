#pragma once
// Plain HTTP requests to a test server, as an operator's tools and a load
// balancer make them.

#include "ServerProcess.h"

#include <httplib.h>

#include <string>

namespace servicetest
{

inline httplib::Result get(testserver::ServerProcess &server, const std::string &path,
                           const std::string &bearer = {})
{
    httplib::Client client("127.0.0.1", server.port());
    httplib::Headers headers;
    if (!bearer.empty())
        headers.emplace("Authorization", "Bearer " + bearer);
    return client.Get(path, headers);
}

} // namespace servicetest
