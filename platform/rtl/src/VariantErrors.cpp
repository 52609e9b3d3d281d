/*
 * Formats the message texts and throws them as VariantError, so control does not come back to the
 * caller from a function here.
 */
#include "VariantErrors.h"

#include "rtl/Exception.h"

namespace rtl
{

void raiseCannotConvert(VarType from, VarType to)
{
    // The two-argument arg() fills both markers in one pass, so a percent sign inside the first
    // type name cannot be taken for a marker.
    throw VariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(Variant::typeName(from), Variant::typeName(to)));
}

void raiseOverflow(VarType from, VarType to)
{
    throw VariantError(
        QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
            .arg(Variant::typeName(from), Variant::typeName(to)));
}

void raiseNotArray()
{
    throw VariantError(QStringLiteral("Variant is not an array"));
}

void raiseIndexOutOfBounds()
{
    throw VariantError(QStringLiteral("Variant or safe array index out of bounds"));
}

void raiseInvalidOperation()
{
    throw VariantError(QStringLiteral("Invalid variant operation"));
}

} // namespace rtl
