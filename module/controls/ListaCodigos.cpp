#include "controls/ListaCodigos.h"

#include "rtl/Exception.h"

QString CodigoEnPosicion(const QStringList &pArCodigos, int pInIndice)
{
    if (pInIndice < 0 || pInIndice >= pArCodigos.size())
        throw rtl::Exception(
            QStringLiteral("Índice de lista fuera de los límites (%1)").arg(pInIndice));
    return pArCodigos.at(pInIndice);
}
