#pragma once
// The token of a request's "Authorization: Bearer ..." header.

#include <string>

namespace httplib
{
struct Request;
}

namespace appserver
{

// Empty when the header is missing or is not a bearer token.
std::string bearerToken(const httplib::Request &request);

} // namespace appserver
