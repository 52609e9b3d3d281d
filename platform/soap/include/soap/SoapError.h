#pragma once

#include "rtl/Exception.h"
#include "soap/SoapExport.h"

namespace soap
{

// Raised for an unknown registration, a malformed message or a SOAP fault.
class LURIEN_SOAP_EXPORT SoapError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("ESOAPError"); }
};

} // namespace soap
