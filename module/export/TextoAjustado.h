#pragma once
// The characters of a row's fields that its line cannot hold as they are:
// what would break the line (control characters, line and paragraph
// separators) or add a column (the separator) becomes a blank before the
// field is fitted, so the line keeps its widths and stays one line; what
// the file's code page lacks is written as "?". Each change is noted, by
// field and character, for the control totals.

#include <QChar>
#include <QList>
#include <QString>

struct TTextoAjustado {
    enum class TMotivo : quint8 {
        Control,       // would break the line: a blank instead
        Separador,     // would add a column: a blank instead
        PaginaCodigos, // the file's code page lacks it: "?" instead
    };
    QString campo;         // the column the text comes from
    char32_t caracter = 0; // the character replaced
    TMotivo motivo = TMotivo::Control;
    int veces = 1; // how often in that field of the row
};

using TAjustesDeTexto = QList<TTextoAjustado>;

// Notes one more pCaracter of pStCampo; the same character of the same field
// is counted in the note it already has.
void AnotarAjuste(TAjustesDeTexto &pAjustes, const char *pStCampo, char32_t pCaracter,
                  TTextoAjustado::TMotivo pMotivo);

// Replaces by a blank, in pStTexto from pInDesde to pInHasta, every
// character that would break the line or is pChSeparador (a null character
// for none), noting each in pAjustes under pStCampo. Reads the text once and
// changes nothing when there is nothing to replace.
void QuitarRupturas(QString &pStTexto, qsizetype pInDesde, qsizetype pInHasta, QChar pChSeparador,
                    const char *pStCampo, TAjustesDeTexto &pAjustes);

// Notes the characters of pStTexto at pPosiciones, which the code page
// lacks, under pStCampo.
void AnotarSinPaginaDeCodigos(TAjustesDeTexto &pAjustes, QStringView pStTexto,
                              const QList<qsizetype> &pPosiciones, qsizetype pInDesde,
                              qsizetype pInHasta, const char *pStCampo);

// "separador \",\" por un blanco", "\"Ж\" (U+0416) por \"?\"", with the
// number of times when more than one.
QString DescripcionDelAjuste(const TTextoAjustado &pAjuste);
// "U+000A".
QString PuntoDeCodigo(char32_t pCaracter);
