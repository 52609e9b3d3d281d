#pragma once
// Conditions people type that the selection appends after the company
// clause. Each stands in parentheses of its own and is read first with the
// quoting rules of the suite's engines, so that an OR in it, or a ")" that
// would close its parentheses early, never reaches rows beyond the company
// and the date the statement selects.

#include <QString>

// Why the text, written inside parentheses, could reach past them (in
// Spanish, as in "tiene un paréntesis de cierre que no abrió"); empty when
// it cannot.
QString MotivoFueraDeGrupo(const QString &pStTexto);

// The same for a composed condition "(...)" of a criteria row or an extra
// filter: why it would reach past its own parentheses, or empty.
QString MotivoCondicionFueraDeGrupo(const QString &pStCondicion);

// An extra condition (the host's, a batch run's) with a leading AND accepted
// and dropped, composed as " AND (condition)".
struct TCondicionAgrupada {
    QString Clausula; // " AND (...)"; empty for a blank condition or a refused one
    QString Motivo;   // why the condition is refused; empty when it is not
};
TCondicionAgrupada AgruparCondicion(const QString &pStCondicion);
