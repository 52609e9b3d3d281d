#pragma once
// The read-only grid of the information dialogs: a table filled with the rows
// of a data set, one column per named field, titled with the field's label.

#include <QList>
#include <QString>

class QTableWidget;

namespace db
{
class DataSet;
}

struct TColumnaRejilla {
    QString FieldName;
    int Width = 64;
};

// Prepares the table: read-only, whole-row selection, no row headers.
void PrepararRejillaLectura(QTableWidget &pRejilla, bool pBoTitulosCentrados);

// Refills the table with every row of the data set (none when it is closed)
// and leaves the data set on its first row.
void LlenarRejillaLectura(QTableWidget &pRejilla, db::DataSet &pDatos,
                          const QList<TColumnaRejilla> &pArColumnas);
