#pragma once
// The amounts of the line are written with the process's decimal separator
// and are not fitted: with the "." separator under a "." decimal separator
// an amount with decimals carries a separator of its own, and its line one
// column more. The run is warned of it before it starts; nothing changes.

#include <QString>

// The warning for separator pStSeparador under the current number format;
// empty when the amounts cannot carry it.
QString AvisoSeparadorEnImportes(const QString &pStSeparador);
