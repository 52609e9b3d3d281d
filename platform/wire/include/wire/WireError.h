#pragma once
// The wire form of a failure: a status other than 200 and
// {"error": {"message": <text>, "class": <platform error class>}}.

#include "rtl/Exception.h"
#include "wire/WireExport.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>

namespace wire
{

// No server of the connection's list answered: the request could not be
// sent, or its answer did not come (a reset, a time-out). The server's own
// refusals are never this.
class LURIEN_WIRE_EXPORT ServerUnreachable : public rtl::DatabaseError
{
public:
    using rtl::DatabaseError::DatabaseError;
};

LURIEN_WIRE_EXPORT nlohmann::json errorToJson(const QString &message, const QString &className);

// The message of a failed answer's body; the body itself (or the status)
// when it carries none.
LURIEN_WIRE_EXPORT QString errorMessage(int status, const std::string &body);

// Raises the error a failed answer describes, with the server's message:
// rtl::ConversionError for EConvertError, rtl::VariantError for
// EVariantError, rtl::DatabaseError otherwise.
[[noreturn]] LURIEN_WIRE_EXPORT void raiseError(int status, const std::string &body);
// The same for an error known by its class name and message.
[[noreturn]] LURIEN_WIRE_EXPORT void raiseClassError(const QString &className,
                                                     const QString &message);

} // namespace wire
