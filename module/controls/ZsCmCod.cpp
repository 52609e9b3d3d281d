/*
 * Looks up an item's code by its position in the parallel list.
 */
#include "controls/ZsCmCod.h"

#include "controls/ListaCodigos.h"

TZsCmbCodigo::TZsCmbCodigo(QWidget *AOwner) : QComboBox(AOwner) {}

QString TZsCmbCodigo::Codigo(int pInIndice) const
{
    return CodigoEnPosicion(FCodigos, pInIndice);
}
