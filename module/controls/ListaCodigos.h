#pragma once
// The code of an entry of a code combo: entry i of the codes list belongs to
// item i. A position without a code is an error, never a read past the list.

#include <QString>
#include <QStringList>

// Raises rtl::Exception "Índice de lista fuera de los límites (<pInIndice>)" when the
// list holds no code at that position.
QString CodigoEnPosicion(const QStringList &pArCodigos, int pInIndice);
