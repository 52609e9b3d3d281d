/*
 * Holds the module-wide dialog factory in a function-local static, empty until one is registered.
 */
#include "qbe/ZDBQBEDialogo.h"

namespace
{

TFabricaDialogoQBE &fabrica()
{
    static TFabricaDialogoQBE registrada;
    return registrada;
}

} // namespace

void RegistrarDialogoQBE(TFabricaDialogoQBE pFabrica)
{
    fabrica() = std::move(pFabrica);
}

const TFabricaDialogoQBE &FabricaDialogoQBE()
{
    return fabrica();
}
