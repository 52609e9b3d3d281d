#pragma once
// The criterion text of the selection dialog: the rows of its criteria grid
// and its ordering list composed into the conditions and the ORDER BY that
// the selection button appends to the data set's SQL.
//
// The text is empty, or conditions each in parentheses, the first introduced
// by " where " and a blank when a WHERE keyword is asked for, every other by
// " and ", then " order by " with the ordering columns.

#include "qbe/ZDBQBECampos.h"

#include "rtl/FormatSettings.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// One row of the criteria grid.
struct TFilaCriterio {
    QString Expresion; // EXPRESION QBE: the user's entry
    QString Tipo;      // TIPO: "S", "D" or "I"
    QString Campo;     // CAMPO: the column as written into SQL
};

// What the dialog shows when the text is composed.
struct TGrillaCriterios {
    QList<TFilaCriterio> Filas;
    // Entries "<column> - ASC" or "<column> - DESC", in priority order.
    QStringList Ordenamiento;
    // The text an untouched date row shows.
    QString MascaraFecha;
    // The first table's name or alias, or empty: the column prefix.
    QString Tabla;
    QChar SeparadorFecha = rtl::formatSettings().dateSeparator;
};

// The prefix put in front of a column without a "." of its own: empty for a
// blank text or ".", the text itself when it holds a ".", else text + ".".
QString PrefijoTabla(const QString &pStTabla);

// The entry states no criterion: blanks only, or the untouched date mask
// (compared trimmed and without regard to case). The closing checks of the
// dialog and the composition agree on it.
bool EntradaSinCriterio(const QString &pStEntrada, const QString &pStMascaraFecha);

// The text holds the date separator next to Y, M or D (as in "dd/mm/yyyy"):
// an unfilled or partly filled date mask.
bool TieneParMascaraFecha(const QString &pStTexto, QChar pChSeparador);

// A text ("S") entry holding an apostrophe and no "expr": the composition
// leaves it out, and the dialog tells the user so when it is accepted.
bool TextoConApostrofe(const QString &pStEntrada, const QString &pStTipo);

// Why the entry, composed into its row's condition, would reach past the
// condition's parentheses (an unbalanced or early closing parenthesis, an open
// quote, a comment, a ";"); empty when it would not. The composition leaves
// such a row out, and the dialog tells the user so when it is accepted.
QString MotivoCriterioFueraDeGrupo(const QString &pStEntrada, const QString &pStTipo);

// The table text the dialog prefixes columns with: empty when the table name
// holds a comma or no offered column is an employee code (COD_EMPL), else the
// name followed by ".".
QString TablaQBE(const QString &pStTabla, const TListaCampos &pCampos);

// Composes the criterion text of rows 1 to CantCampos of the grid into SQL
// (clauswhere 1 asks for the " where " form) and stores each row's entry into
// the offered column of nombres1 it belongs to.
void AsignarSQL(TListaCampos &nombres1, qint16 clauswhere, int CantCampos, QString &SQL,
                const TGrillaCriterios &pGrilla);
