/*
 * Takes whatever follows an exact, case-sensitive "Bearer " at the start of the Authorization
 * header, untrimmed, so "Bearer abc" gives "abc".
 */
#include "BearerToken.h"

#include <httplib.h>

namespace appserver
{

std::string bearerToken(const httplib::Request &request)
{
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    return header.compare(0, prefix.size(), prefix) == 0 ? header.substr(prefix.size())
                                                         : std::string();
}

} // namespace appserver
