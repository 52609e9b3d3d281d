/*
 * Keeps the installed maker of notes windows and turns a missing maker or window into an
 * exception.
 */
#include "notes/IFrmNotas.h"

#include "rtl/Exception.h"

#include <utility>

IFrmNotas *gFrmNotas = nullptr;

namespace
{

TFabricaFrmNotas &FabricaFrmNotas()
{
    // Created on first use, so a maker can be registered during static initialisation of another
    // unit.
    static TFabricaFrmNotas lFabrica;
    return lFabrica;
}

} // namespace

void RegistrarFabricaFrmNotas(TFabricaFrmNotas pFabrica)
{
    FabricaFrmNotas() = std::move(pFabrica);
}

std::unique_ptr<IFrmNotas> CrearFrmNotas(QObject *pOwner)
{
    std::unique_ptr<IFrmNotas> lFrmNotas;
    if (FabricaFrmNotas())
        lFrmNotas = FabricaFrmNotas()(pOwner);
    if (!lFrmNotas)
        throw rtl::Exception(QStringLiteral("La ventana de notas no está disponible."));
    return lFrmNotas;
}
