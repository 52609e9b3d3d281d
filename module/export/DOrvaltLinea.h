#pragma once
// TLineaOrvalt: the export line of the rows of cdsOrvalt. Its fields are
// looked up once per set of rows (Enlazar) and every line is built in one
// buffer that the next line reuses, so a row costs no list of texts and no
// lookup by name. A field the rows lack raises its error at every row that
// needs it, as a lookup per row would. The rows are read by record, without
// moving the data set: copies of one bound line may build lines of the same
// rows on several threads at once.

#include "export/TotalesControl.h"

#include "db/RecordStore.h"

#include <QString>

namespace db
{
class DataSet;
class Field;
} // namespace db

class TLineaOrvalt
{
public:
    explicit TLineaOrvalt(const QString &pStSeparador)
        : FStSeparador(pStSeparador),
          FChSeparador(pStSeparador.size() == 1 ? pStSeparador.front() : QChar())
    {
    }

    // The fields of pCds, whose current row the following lines are made of;
    // called again whenever its fields may have changed (a new packet).
    void Enlazar(const db::DataSet &pCds);

    // The line of record pRegistro with the given name of the third party;
    // valid until the next call.
    const QString &Construir(db::RecordId pRegistro, const QString &pStNombreTercero);
    // The same line up to the name of the third party, which FinDeLinea
    // completes; valid until the next call. pStNit, when given, is the
    // record's NIT_TERC as the caller already read it.
    const QString &Inicio(db::RecordId pRegistro, const QString *pStNit = nullptr);
    // The end of every line: the name of the third party in its width.
    const QString &FinDeLinea(const QString &pStNombreTercero);

    // The row of the last line built as the control totals count it, with
    // the changes of its text up to the name of the third party.
    TMovimientoExportado Movimiento(int pInFila) const;
    // The characters at pPosiciones of the last Inicio, which the file's code
    // page lacks, join the changes of its fields.
    void AnotarFueraDePagina(const QList<qsizetype> &pPosiciones);
    // The changes of the name of the last FinDeLinea; AnotarFueraDePaginaDelFin
    // adds the characters at pPosiciones of its text that the code page lacks.
    const TAjustesDeTexto &AjustesDelFin() const { return FAjustesFin; }
    void AnotarFueraDePaginaDelFin(const QList<qsizetype> &pPosiciones);

    // The amount of record pRegistro as the line shows it.
    QString TextoImporte(db::RecordId pRegistro) const;

private:
    QString Texto(db::RecordId pRegistro, const db::Field *pCampo, const char *pStNombre) const;
    void AjustarCampo(qint16 pSmLongitud, QStringView pStCadena, char16_t pChCorte,
                      char16_t pChRelleno, char16_t pChAlineacion, int pInTramo,
                      const char *pStCampo);

    // Where each field taken from the row stands in the line.
    struct TTramo {
        qsizetype desde = 0, hasta = 0;
        const char *campo = nullptr;
    };
    static constexpr int kInTramos = 5;

    const QString FStSeparador;
    const QChar FChSeparador; // the separator when it is one character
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
    QString FStFin;
    qsizetype FInNombreEnFin = 0; // how much of FStFin is the name
    QString FStLinea;
    TTramo FTramos[kInTramos];
    TAjustesDeTexto FAjustes;
    TAjustesDeTexto FAjustesFin;
};
