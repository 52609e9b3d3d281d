/*
 * Converts the request and answer structures of the protocol to JSON objects and back. Each encode
 * writes named members, and its decode reads the same names through the helpers of WireVariant,
 * which raise FormatError when a required member is missing or has the wrong type. Optional
 * members fall back to an empty text, an empty list or a number. The decoders that return a braced
 * list fill the structure by position, so their values must stay in the order of its fields.
 */
#include "wire/WireMessages.h"

#include "wire/WireParams.h"
#include "wire/WireVariant.h"

#include "rtl/Exception.h"

using nlohmann::json;

namespace wire
{

namespace
{

json variantsToJson(const QList<rtl::Variant> &values)
{
    json list = json::array();
    for (const rtl::Variant &value : values)
        list.push_back(toJson(value));
    return list;
}

// A missing list gives no values, but a null one is refused by listMember, unlike the parameters
// below.
QList<rtl::Variant> variantsMember(const json &body, const char *key)
{
    QList<rtl::Variant> values;
    if (const json *list = listMember(body, key)) {
        values.reserve(qsizetype(list->size()));
        for (const json &item : *list)
            values << variantFromJson(item);
    }
    return values;
}

// A list of parameters that is left out, or null, is none.
db::Params paramsMember(const json &body, const char *key)
{
    // On anything but an object find gives end(), so the shape check rests on the member that each
    // caller reads before this one.
    const auto it = body.find(key);
    return it == body.end() ? db::Params() : paramsFromJson(*it);
}

} // namespace

json ServerInfo::encode() const
{
    return {{"name", utf8(name)}, {"version", utf8(version)}, {"protocol", protocol}};
}

ServerInfo ServerInfo::decode(const json &body)
{
    return {textMember(body, "name"), textMember(body, "version", false),
            intMember(body, "protocol", 0)};
}

json HostLoginRequest::encode() const
{
    return {{"user", utf8(user)}, {"password", utf8(password)}};
}

HostLoginRequest HostLoginRequest::decode(const json &body)
{
    return {textMember(body, "user"), textMember(body, "password", false)};
}

json HostSession::encode() const
{
    // Qt::ISODate writes whole seconds: 10:15:30.750 comes back as 10:15:30.
    return {{"hostSession", utf8(session)},
            {"user", utf8(user)},
            {"expiresAt", utf8(expiresAt.toString(Qt::ISODate))}};
}

HostSession HostSession::decode(const json &body)
{
    // Text that is no ISO date gives an invalid QDateTime here, without an exception.
    return {textMember(body, "hostSession"), textMember(body, "user"),
            QDateTime::fromString(textMember(body, "expiresAt"), Qt::ISODate)};
}

json ConnectRequest::encode() const
{
    return {{"classId", utf8(classId)},
            {"programId", utf8(programId)},
            {"publicKeyToken", utf8(publicKeyToken)}};
}

ConnectRequest ConnectRequest::decode(const json &body)
{
    // None of the three is required, so an empty object decodes to three empty texts.
    return {textMember(body, "classId", false), textMember(body, "programId", false),
            textMember(body, "publicKeyToken", false)};
}

json ConnectAnswer::encode() const
{
    return {{"connection", utf8(connection)},
            {"programId", utf8(programId)},
            {"classId", utf8(classId)}};
}

ConnectAnswer ConnectAnswer::decode(const json &body)
{
    return {textMember(body, "connection"), textMember(body, "programId", false),
            textMember(body, "classId", false)};
}

json CallRequest::encode() const
{
    return {{"name", utf8(name)}, {"args", variantsToJson(args)}};
}

CallRequest CallRequest::decode(const json &body)
{
    return {textMember(body, "name"), variantsMember(body, "args")};
}

json CallAnswer::encode() const
{
    json body = {{"result", toJson(result)}, {"args", variantsToJson(args)}};
    // Left out when empty; decode reads a missing session as empty text, so both ends agree.
    if (!session.isEmpty())
        body["session"] = utf8(session);
    return body;
}

CallAnswer CallAnswer::decode(const json &body)
{
    // A missing result becomes an Empty variant, whereas a JSON null goes on to variantFromJson,
    // which accepts only objects and throws.
    const auto value = body.find("result");
    return {value == body.end() ? rtl::Variant() : variantFromJson(*value),
            variantsMember(body, "args"), textMember(body, "session", false)};
}

json ProviderCallRequest::encode() const
{
    json body = {{"provider", utf8(request.providerName)},
                 {"commandText", utf8(request.commandText)},
                 {"params", toJson(request.params)}};
    if (!format.isEmpty())
        body["format"] = utf8(format);
    return body;
}

ProviderCallRequest ProviderCallRequest::decode(const json &body)
{
    ProviderCallRequest message;
    message.request.providerName = textMember(body, "provider");
    message.request.commandText = textMember(body, "commandText", false);
    message.request.params = paramsMember(body, "params");
    message.format = textMember(body, "format", false);
    return message;
}

json toJson(const db::ExecuteResult &result)
{
    return {{"rowsAffected", result.rowsAffected}, {"params", toJson(result.params)}};
}

db::ExecuteResult executeResultFromJson(const json &body)
{
    // The -1 keeps a missing count apart from a real count of 0 rows.
    return {intMember(body, "rowsAffected", -1), paramsMember(body, "params")};
}

ApplyRequest ApplyRequest::of(const QString &provider, const db::DataPacket &packet, int maxErrors)
{
    // The packet is turned into XML at once, so later changes to it don't reach the request.
    return {provider, packet.toXml(), maxErrors};
}

db::DataPacket ApplyRequest::deltaPacket() const
{
    // decode checks only that the delta is a text; its XML is parsed here. The DatabaseError
    // becomes a FormatError so that a bad delta is reported like other malformed messages.
    try {
        return db::DataPacket::fromXml(delta);
    } catch (const rtl::DatabaseError &error) {
        throw FormatError(QStringLiteral("Delta mal formado: %1").arg(error.message()));
    }
}

json ApplyRequest::encode() const
{
    return {{"provider", utf8(provider)}, {"delta", utf8(delta)}, {"maxErrors", maxErrors}};
}

ApplyRequest ApplyRequest::decode(const json &body)
{
    return {textMember(body, "provider"), textMember(body, "delta"),
            intMember(body, "maxErrors", -1)};
}

} // namespace wire
