/*
 * Wraps an error as {"error": {"message", "class"}} and turns such a body back into an exception.
 * The class name picks the exception type and the message gives its text; the HTTP status only
 * serves for wording when the body is blank.
 */
#include "wire/WireError.h"

#include "wire/WireVariant.h"

using nlohmann::json;

namespace wire
{

json errorToJson(const QString &message, const QString &className)
{
    return {{"error", {{"message", utf8(message)}, {"class", utf8(className)}}}};
}

namespace
{

QString errorClass(const std::string &body)
{
    const json parsed = json::parse(body, nullptr, false);
    // The contains test has to come first, since operator[] on a const json requires the key to
    // exist.
    if (parsed.is_object() && parsed.contains("error") && parsed["error"].is_object()) {
        const json &error = parsed["error"];
        if (error.contains("class") && error["class"].is_string())
            return fromUtf8(error["class"].get<std::string>());
    }
    return QString();
}

} // namespace

QString errorMessage(int status, const std::string &body)
{
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_object() && parsed.contains("error") && parsed["error"].is_object()) {
        const json &error = parsed["error"];
        if (error.contains("message") && error["message"].is_string())
            return fromUtf8(error["message"].get<std::string>());
    }
    // A body in another format, such as plain text, becomes the message itself; a blank one with
    // status 502 gives a message ending in "502".
    const QString text = fromUtf8(body).trimmed();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("El servidor de aplicaciones respondió con el estado %1").arg(status);
}

void raiseError(int status, const std::string &body)
{
    raiseClassError(errorClass(body), errorMessage(status, body));
}

void raiseClassError(const QString &className, const QString &message)
{
    // The match is exact. Other names, and the empty one errorClass returns for an unrecognised
    // body, end as DatabaseError.
    if (className == QLatin1String("EConvertError"))
        throw rtl::ConversionError(message);
    if (className == QLatin1String("EVariantError"))
        throw rtl::VariantError(message);
    throw rtl::DatabaseError(message);
}

} // namespace wire
