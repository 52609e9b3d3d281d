// A variant in its wire form, as every answer of the application server
// carries them. A variant that decodes must encode to a form that decodes to
// the same encoding.

#include "FuzzSupport.h"

#include "db/WireVariant.h"

#include "rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    rtl::Variant value;
    try {
        value = db::wire::variantFromJson(json);
    } catch (const rtl::Exception &) {
        return 0;
    }
    const nlohmann::json encoded = db::wire::toJson(value);
    try {
        const nlohmann::json again = db::wire::toJson(db::wire::variantFromJson(encoded));
        FUZZ_CHECK(again == encoded, QString::fromStdString(encoded.dump()));
    } catch (const rtl::Exception &error) {
        FUZZ_CHECK(false, error.message() + u'\n' + QString::fromStdString(encoded.dump()));
    }
    return 0;
}
