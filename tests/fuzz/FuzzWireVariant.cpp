// The wire forms the application server's answers carry: variants (every
// call's arguments and result), statement parameters, the result of applying
// changes and the error of a failed answer. What decodes must encode to a
// form that decodes and encodes back to itself.

#include "FuzzSupport.h"

#include "wire/WireApplyResult.h"
#include "wire/WireError.h"
#include "wire/WireParams.h"
#include "wire/WireVariant.h"

#include "rtl/Exception.h"

namespace
{

// decode, then encode what was decoded; the encoding must decode and encode
// back to itself.
template <typename Decode, typename Encode>
void decodeEncodeDecode(const nlohmann::json &json, Decode decode, Encode encode)
{
    nlohmann::json encoded;
    try {
        encoded = encode(decode(json));
    } catch (const rtl::Exception &) {
        return;
    }
    try {
        FUZZ_CHECK(encode(decode(encoded)) == encoded, QString::fromStdString(encoded.dump()));
    } catch (const rtl::Exception &error) {
        FUZZ_CHECK(false, error.message() + u'\n' + QString::fromStdString(encoded.dump()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    try {
        wire::raiseError(500, body);
    } catch (const rtl::Exception &) {
    }
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded())
        return 0;
    decodeEncodeDecode(
        json, [](const nlohmann::json &j) { return wire::variantFromJson(j); },
        [](const rtl::Variant &v) { return wire::toJson(v); });
    decodeEncodeDecode(
        json, [](const nlohmann::json &j) { return wire::paramsFromJson(j); },
        [](const db::Params &p) { return wire::toJson(p); });
    decodeEncodeDecode(
        json, [](const nlohmann::json &j) { return wire::applyResultFromJson(j); },
        [](const db::ApplyResult &r) { return wire::toJson(r); });
    return 0;
}
