/*
 * Throws VariantError with Spanish text for failed variant operations. No function here returns,
 * so a caller can use one as a guard and go straight on to the access it protects.
 */
#include "VariantErrors.h"

#include "rtl/Exception.h"

namespace rtl
{

void raiseCannotConvert(VarType from, VarType to)
{
    // A failed String to Integer conversion reads "(String) al tipo (Integer)"; the two-argument
    // arg fills both places in one pass.
    throw VariantError(QStringLiteral("No se pudo convertir una variante de tipo (%1) al tipo (%2)")
                           .arg(Variant::typeName(from), Variant::typeName(to)));
}

void raiseOverflow(VarType from, VarType to)
{
    throw VariantError(
        QStringLiteral("Desbordamiento al convertir una variante de tipo (%1) al tipo (%2)")
            .arg(Variant::typeName(from), Variant::typeName(to)));
}

void raiseNotArray()
{
    throw VariantError(QStringLiteral("La variante no es una matriz"));
}

void raiseIndexOutOfBounds()
{
    throw VariantError(QStringLiteral("Índice de variante o de matriz fuera de los límites"));
}

void raiseInvalidOperation()
{
    throw VariantError(QStringLiteral("Operación de variante no válida"));
}

} // namespace rtl
