/*
 * Copies a data set into a table widget as text, so the table has to be filled again to follow
 * later changes in the data. PrepararRejillaLectura sets behaviour and look; LlenarRejillaLectura
 * replaces columns, titles and rows and can be repeated.
 */
#include "dialogs/URejillaLectura.h"

#include "db/DataSet.h"
#include "db/Field.h"

#include <QHeaderView>
#include <QTableWidget>

void PrepararRejillaLectura(QTableWidget &pRejilla, bool pBoTitulosCentrados)
{
    pRejilla.setEditTriggers(QAbstractItemView::NoEditTriggers);
    pRejilla.setSelectionBehavior(QAbstractItemView::SelectRows);
    pRejilla.setSelectionMode(QAbstractItemView::SingleSelection);
    pRejilla.verticalHeader()->setVisible(false);
    pRejilla.verticalHeader()->setDefaultSectionSize(18);
    pRejilla.horizontalHeader()->setDefaultAlignment(
        pBoTitulosCentrados ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    pRejilla.horizontalHeader()->setStretchLastSection(false);
}

void LlenarRejillaLectura(QTableWidget &pRejilla, db::DataSet &pDatos,
                          const QList<TColumnaRejilla> &pArColumnas)
{
    pRejilla.clearContents();
    pRejilla.setRowCount(0);
    pRejilla.setColumnCount(int(pArColumnas.size()));

    // Runs parallel to pArColumnas, with null for a field the data set lacks. Such a column keeps
    // its place, with the field name as its title and empty cells.
    QList<db::Field *> lCampos;
    for (int lColumna = 0; lColumna < pArColumnas.size(); ++lColumna) {
        const TColumnaRejilla &lDefinicion = pArColumnas.at(lColumna);
        db::Field *lCampo = pDatos.findField(lDefinicion.FieldName);
        lCampos.append(lCampo);
        pRejilla.setHorizontalHeaderItem(
            lColumna,
            new QTableWidgetItem(lCampo ? lCampo->displayLabel() : lDefinicion.FieldName));
        pRejilla.setColumnWidth(lColumna, lDefinicion.Width);
    }
    // Titles and widths are already set here, so a closed data set still gives a table with
    // headings.
    if (!pDatos.active())
        return;

    // Keeps bound controls from following the cursor through every row. The call must be paired
    // with enableControls, also when reading a field throws, hence the catch that rethrows.
    pDatos.disableControls();
    try {
        pDatos.first();
        while (!pDatos.eof()) {
            const int lFila = pRejilla.rowCount();
            pRejilla.insertRow(lFila);
            for (int lColumna = 0; lColumna < lCampos.size(); ++lColumna) {
                const db::Field *lCampo = lCampos.at(lColumna);
                pRejilla.setItem(lFila, lColumna,
                                 new QTableWidgetItem(lCampo ? lCampo->displayText() : QString()));
            }
            pDatos.next();
        }
        // Done before the controls are enabled again; the row that was current before the fill is
        // not restored.
        pDatos.first();
    } catch (...) {
        pDatos.enableControls();
        throw;
    }
    pDatos.enableControls();
}
