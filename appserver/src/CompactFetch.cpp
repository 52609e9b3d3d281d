#include "CompactFetch.h"

#include "wire/WireProtocol.h"

#include <nlohmann/json.hpp>

namespace appserver
{

bool asksForCompactPackets(const std::string &body)
{
    // Only the top level's plain members are kept: the parameters and
    // whatever else the body nests cost no memory here.
    using Event = nlohmann::json::parse_event_t;
    const nlohmann::json parsed = nlohmann::json::parse(
        body,
        [](int depth, Event event, nlohmann::json &) {
            return depth == 0 ||
                   (depth == 1 && event != Event::object_start && event != Event::array_start);
        },
        false);
    if (!parsed.is_object())
        return false;
    const auto format = parsed.find("format");
    return format != parsed.end() && format->is_string() &&
           format->get_ref<const std::string &>() == wire::compactFormat;
}

} // namespace appserver
