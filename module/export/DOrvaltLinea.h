#pragma once
// TLineaOrvalt: the export line of the rows of cdsOrvalt. Its fields are
// looked up once per set of rows (Enlazar) and every line is built in one
// buffer that the next line reuses, so a row costs no list of texts and no
// lookup by name. A field the rows lack raises its error at every row that
// needs it, as a lookup per row would.

#include "export/TotalesControl.h"

#include <QString>

namespace db
{
class DataSet;
class Field;
} // namespace db

class TLineaOrvalt
{
public:
    explicit TLineaOrvalt(const QString &pStSeparador) : FStSeparador(pStSeparador) {}

    // The fields of pCds, whose current row the following lines are made of;
    // called again whenever its fields may have changed (a new packet).
    void Enlazar(const db::DataSet &pCds);

    // The line of the current row with the given name of the third party;
    // valid until the next call.
    const QString &Construir(const QString &pStNombreTercero);

    // The row of the last line built as the control totals count it.
    TMovimientoExportado Movimiento(int pInFila) const;

    // The amount of the current row as the line shows it.
    QString TextoImporte() const;

private:
    QString Texto(const db::Field *pCampo, const char *pStNombre) const;

    const QString FStSeparador;
    const db::DataSet *FCds = nullptr;
    const db::Field *FUnidad = nullptr;
    const db::Field *FCentroCosto = nullptr;
    const db::Field *FCuenta = nullptr;
    const db::Field *FValor = nullptr;
    const db::Field *FNaturaleza = nullptr;
    const db::Field *FObservacion = nullptr;
    const db::Field *FNit = nullptr;
    // What the last line read: kept for the control totals.
    QString FStUnidad, FStCuenta, FStNaturaleza, FStValor;
    QString FStNombre;
    QString FStLinea;
};
