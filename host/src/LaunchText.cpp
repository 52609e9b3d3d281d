#include "LaunchText.h"

#include "ZOpParams.h"

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"

#include <memory>

namespace host
{

void leaveLaunchText(const QString &text)
{
    rtl::DynLib library;
    try {
        library = rtl::DynLib::load(QStringLiteral("ZOpParams.dll"));
    } catch (const rtl::OSError &) {
        return;
    }
    // The library stays in memory once loaded, so the text outlives this handle.
    if (const auto setParams = library.resolveAs<TSetParams>("SetParams")) {
        const std::unique_ptr<char16_t, rtl::BStrDeleter> value(rtl::bstrAlloc(text));
        setParams(value.get());
    }
}

} // namespace host
