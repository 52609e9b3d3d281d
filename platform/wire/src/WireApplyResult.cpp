/*
 * Turns the outcome of applying a set of changes into JSON and back. Both directions take the kind
 * names from updateKindName, so a name that toJson writes is found again on reading. The reader
 * goes through the member helpers of WireVariant and ends with FormatError at the first member it
 * refuses, so no partial result is returned.
 */
#include "wire/WireApplyResult.h"

#include "wire/WireVariant.h"

using nlohmann::json;

using db::ApplyError;
using db::ApplyResult;
using db::UpdateKind;

namespace wire
{

namespace
{

UpdateKind updateKindFromName(const QString &name)
{
    // Case is ignored, so "INSERT" gives UpdateKind::Insert. A new kind must be added here as
    // well, or its name is refused.
    for (UpdateKind kind : {UpdateKind::Modify, UpdateKind::Insert, UpdateKind::Delete})
        if (updateKindName(kind).compare(name, Qt::CaseInsensitive) == 0)
            return kind;
    throw FormatError(QStringLiteral("Tipo de cambio desconocido: %1").arg(name));
}

} // namespace

QString updateKindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modify");
    case UpdateKind::Insert:
        return QStringLiteral("Insert");
    case UpdateKind::Delete:
        return QStringLiteral("Delete");
    }
    // Reached by a value that none of the cases names.
    return QStringLiteral("Modify");
}

json toJson(const ApplyResult &result)
{
    json errors = json::array();
    for (const ApplyError &error : result.errors)
        errors.push_back({{"change", error.changeIndex},
                          {"kind", utf8(updateKindName(error.kind))},
                          {"message", utf8(error.message)},
                          {"code", error.errorCode}});
    return {{"errorCount", result.errorCount},
            {"rolledBack", result.rolledBack},
            {"errors", std::move(errors)}};
}

ApplyResult applyResultFromJson(const json &object)
{
    if (!object.is_object())
        throw FormatError(QStringLiteral("Resultado de aplicación mal formado"));
    ApplyResult result;
    result.errorCount = intMember(object, "errorCount", 0);
    // A missing or non-boolean flag is no error: the default of ApplyResult stays.
    if (const auto it = object.find("rolledBack"); it != object.end() && it->is_boolean())
        result.rolledBack = it->get<bool>();
    if (const json *errors = listMember(object, "errors")) {
        for (const json &item : *errors) {
            ApplyError error;
            error.changeIndex = intMember(item, "change", -1);
            // An absent or unknown kind ends the whole decoding with FormatError.
            error.kind = updateKindFromName(textMember(item, "kind"));
            error.message = textMember(item, "message", false);
            error.errorCode = intMember(item, "code", 0);
            result.errors << error;
        }
    }
    return result;
}

} // namespace wire
