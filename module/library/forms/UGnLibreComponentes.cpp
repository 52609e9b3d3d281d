#include "library/forms/UGnLibreComponentes.h"

#include "db/DataSet.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"

db::DataSet *BuscarDataset(db::DataSet *pDataset)
{
    const QObject *lDueno = pDataset->parent();
    if (!lDueno || !lDueno->objectName().contains(u'_'))
        return pDataset;
    // No application, no component of that name, or no data set of the same
    // name in it: the data set given.
    ui::Application *lApp = ui::Application::forObject(pDataset);
    if (!lApp)
        return pDataset;
    for (QObject *lComponente : lApp->components()) {
        if (lComponente && lComponente->objectName() == lDueno->objectName()) {
            auto *lEncontrado = lComponente->findChild<db::DataSet *>(pDataset->objectName(),
                                                                      Qt::FindDirectChildrenOnly);
            return lEncontrado ? lEncontrado : pDataset;
        }
    }
    return pDataset;
}

// The columns are walked until one shows the field; past the last one the
// column list itself raises.
qint32 NumeroColumna(const ui::DBGrid *Grilla, const QString &NomCampo)
{
    const ui::DBGridColumns *lColumnas = Grilla->columns();
    qint32 lInColumna = 0;
    while (lColumnas->at(lInColumna)->fieldName() != NomCampo)
        ++lInColumna;
    return lInColumna;
}
