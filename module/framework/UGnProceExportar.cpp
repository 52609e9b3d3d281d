/*
 * Exports a data set as text in two steps: it chooses the fields once, then walks the rows and
 * joins each row's values with tabs. No heading line is written, so an empty data set yields a
 * file without lines. The XML route leaves everything to the client data set.
 */
#include "framework/UGnProceExportar.h"

#include "db/ClientDataSet.h"
#include "db/DataSet.h"
#include "db/DataSetWalk.h"
#include "db/Field.h"
#include "rtl/TextFile.h"

#include <QStringList>

namespace
{

// Compares in upper case, so a field named act_usua counts as an audit column too.
bool EsCampoAuditoria(const db::Field &pCampo)
{
    const QString lStNombre = pCampo.fieldName().toUpper();
    return lStNombre == u"ACT_USUA" || lStNombre == u"ACT_HORA" || lStNombre == u"ACT_ESTA";
}

} // namespace

QList<db::Field *> CamposExportados(const db::DataSet &pDataSet, bool pBoTodosLosCampos)
{
    QList<db::Field *> lCampos;
    for (db::Field *lCampo : pDataSet.fields())
        if (!lCampo->isCalculated() && (pBoTodosLosCampos || !EsCampoAuditoria(*lCampo)))
            lCampos.append(lCampo);
    return lCampos;
}

void ExportarTexto(db::DataSet &pDataSet, const QString &pStArchivo, bool pBoTodosLosCampos)
{
    const QList<db::Field *> lCampos = CamposExportados(pDataSet, pBoTodosLosCampos);
    rtl::TextFileWriter lArchivo;
    lArchivo.open(pStArchivo);
    // Must exist before first() moves the cursor, or the caller's row could not be restored.
    db::DataSetWalk lRecorrido(pDataSet);
    QStringList lArValores;
    for (pDataSet.first(); !pDataSet.eof(); pDataSet.next()) {
        lArValores.clear();
        for (const db::Field *lCampo : lCampos)
            lArValores.append(lCampo->asString());
        lArchivo.writeLine(lArValores.join(u'\t'));
    }
    lArchivo.close();
}

void ExportarXML(const db::ClientDataSet &pDataSet, const QString &pStArchivo)
{
    pDataSet.saveToFile(pStArchivo);
}
