#pragma once
// The layout of the notes report RptNotas: a heading with the context of the
// notes, one block per note (subject, number, date and author, the alert,
// the five lines and the free text) and a footer with the user.

#include <QString>

class QObject;

namespace db
{
class DataSet;
}

namespace report
{
class Report;
}

// A new RptNotas owned by pDueno over the notes in pNotas (bound as
// "QryGnNotas"); pStContexto is the heading's second line, pStUsuario the
// footer's user.
report::Report *CrearRptNotas(QObject *pDueno, db::DataSet &pNotas, const QString &pStContexto,
                              const QString &pStUsuario);

// The texts of the current note that the report shows.
QString LineaFechaNota(const db::DataSet &pNotas);
QString LineaAlertaNota(const db::DataSet &pNotas);
QString CuerpoNota(const db::DataSet &pNotas);
