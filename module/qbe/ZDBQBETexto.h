#pragma once
// Small text rules shared by the criterion and filter compositions.

#include <QString>

// A text in apostrophes with every apostrophe inside doubled.
QString Entrecomillar(const QString &pStTexto);

// The text's first character is one of the digits 0 to 9.
bool EmpiezaConDigito(const QString &pStTexto);
