#pragma once
// The shared process library's services that reach the module's application
// and its forms: a data set in the application-level component of its
// owner, and the grid column that shows a field.

#include <QString>

namespace db
{
class DataSet;
}
namespace ui
{
class DBGrid;
}

// The data set of the same name in the application-level component named
// like the data set's owner, when that name holds "_"; else pDataset.
db::DataSet *BuscarDataset(db::DataSet *pDataset);

// The index of the first column of the grid whose field name is NomCampo
// (case counts); a field no column shows raises the column list's
// "Índice de lista fuera de los límites (<count>)".
qint32 NumeroColumna(const ui::DBGrid *Grilla, const QString &NomCampo);
