#pragma once
// The columns the selection button offers as criterion rows, the entries the
// user typed against them, and the one-letter type each row shows.

#include "db/FieldDef.h"

#include <QHash>
#include <QList>
#include <QString>

// One offered column (one criterion row of the selection dialog).
struct TArCampos {
    QString lStNombCampo; // the column as written into SQL (CAMPO)
    QString lStDescCampo; // the field's display label (DESCRIPCION)
    QString lStTipoCampo; // "S" text, "D" date, "I" anything else (TIPO)
    QString lStValoCampo; // the user's entry (EXPRESION QBE)
};

using TListaCampos = QList<TArCampos>;

// The last non-blank entry typed for a column, kept while the offered list is
// rebuilt.
class TValorCampo
{
public:
    QString VAL_CAMP;
};

// Remembered entries by upper-cased bare column name.
using TValoresCampos = QHash<QString, TValorCampo>;

// "S" for 8-bit text, "D" for dates and date-times, "I" for every other type.
QString TipoCampoQBE(db::FieldType pTipo);

// The bare column name of an offered column, upper-cased: the part after the
// first "." when there is one, else the whole name, trimmed.
QString ClaveCampoQBE(const QString &pStNombCampo);
