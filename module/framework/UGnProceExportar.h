#pragma once
// The "Exportar Datos" menu of the process form: the rows of a data set
// written as text (one line per row, the exported fields separated by tabs)
// or in the client data set's own XML format.

#include <QList>
#include <QString>

namespace db
{
class ClientDataSet;
class DataSet;
class Field;
} // namespace db

// The fields a text export writes: neither calculated nor lookup, and not the
// audit columns ACT_USUA, ACT_HORA and ACT_ESTA unless pBoTodosLosCampos.
QList<db::Field *> CamposExportados(const db::DataSet &pDataSet, bool pBoTodosLosCampos);

// Writes every row to pStArchivo (windows-1252, CRLF lines) and puts the data
// set back on the row it was on; its controls do not follow the walk.
void ExportarTexto(db::DataSet &pDataSet, const QString &pStArchivo, bool pBoTodosLosCampos);

// The data set's rows and pending changes as its XML data packet.
void ExportarXML(const db::ClientDataSet &pDataSet, const QString &pStArchivo);
