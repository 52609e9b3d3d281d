#pragma once
// What the notes window hands over for printing, and how the parameters of
// its statement are filled from it. A parameter is named after the column it
// compares (FOR_NOTA, USU_NOTA, CAM_NOTA, CON_CAMP, TIP_ALER, RMT_NOTA),
// optionally behind a prefix ("PST_", "P_"): prefixed ones belong to the
// statements that compare upper-cased columns with LIKE, and take the
// argument upper-cased with its wildcards escaped; unprefixed ones take it
// unchanged.

#include <QString>

namespace db
{
class Params;
}

struct TImpresionNotas {
    QString Usuario;
    QString Forma;
    QString Campo;
    QString Tema;
    // The alias text; the number of the note when the window shows one note.
    QString Alias;
    QString Sentencia;
};

void AsignarParametrosNotas(db::Params &pParams, const TImpresionNotas &pImpresion);
