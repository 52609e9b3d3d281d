// Anchors the error classes' type information in the run-time library, so that
// an error raised in one library is caught by its class in another.
#include "rtl/Exception.h"

namespace rtl
{

Exception::~Exception() = default;

QString Exception::className() const
{
    return QStringLiteral("Exception");
}

#define RTL_DEFINE_CLASS_NAME(Name, PlatformName)                                                  \
    QString Name::className() const                                                                \
    {                                                                                              \
        return QStringLiteral(PlatformName);                                                       \
    }

RTL_DEFINE_CLASS_NAME(ConversionError, "EConvertError")
RTL_DEFINE_CLASS_NAME(VariantError, "EVariantError")
RTL_DEFINE_CLASS_NAME(DatabaseError, "EDatabaseError")
RTL_DEFINE_CLASS_NAME(OutOfMemory, "EOutOfMemory")
RTL_DEFINE_CLASS_NAME(OutOfResources, "EOutOfResources")
RTL_DEFINE_CLASS_NAME(Abort, "EAbort")
RTL_DEFINE_CLASS_NAME(UserNotice, "Exception")
RTL_DEFINE_CLASS_NAME(InOutError, "EInOutError")
RTL_DEFINE_CLASS_NAME(OSError, "EOSError")

#undef RTL_DEFINE_CLASS_NAME

} // namespace rtl
