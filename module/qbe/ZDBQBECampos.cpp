/*
 * Gives each field its type letter and reduces column names to a common key, so that "A.cod_empl"
 * and "COD_EMPL" both lead to the entry remembered under COD_EMPL.
 */
#include "qbe/ZDBQBECampos.h"

QString TipoCampoQBE(db::FieldType pTipo)
{
    switch (pTipo) {
    case db::FieldType::String:
        return QStringLiteral("S");
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return QStringLiteral("D");
    default:
        return QStringLiteral("I");
    }
}

QString ClaveCampoQBE(const QString &pStNombCampo)
{
    const qsizetype punto = pStNombCampo.indexOf(u'.');
    const QString nombre = punto >= 0 ? pStNombCampo.mid(punto + 1) : pStNombCampo;
    return nombre.trimmed().toUpper();
}
