#pragma once
// The control totals of one export run, kept beside it by the export data
// module: rows read, lines the file holds, rows that failed, total debit and
// credit with their difference, the rows whose nature is neither "D" nor "C"
// and the totals per business unit and account. The amounts are summed
// exactly in decimal from their text as the lines show it. A line counts
// once the file holds it: lines still buffered when the file failed are not
// in the totals, nor are the lines of a file that never reached its place.

#include "export/ImporteExacto.h"
#include "export/TextoAjustado.h"

#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <utility>

// One exported row as the totals see it.
struct TMovimientoExportado {
    int fila = 0;            // place of the row in the run, from 1
    QString unidad;          // COD_UNEG, trimmed
    QString cuenta;          // COD_CUEN, trimmed
    QString naturaleza;      // NAT_TRAN as it is
    QString valor;           // the amount's text as the line shows it
    TAjustesDeTexto ajustes; // what of its text the line could not hold as it was
};

struct TTotalCuenta {
    TImporteExacto debito;
    TImporteExacto credito;
    int lineas = 0;
};

class TTotalesControl
{
public:
    // Business unit and account.
    using Clave = std::pair<QString, QString>;

    // Everything back to zero, for a new run; pChSeparadorDecimal is the
    // decimal separator of the amounts' texts.
    void Iniciar(QChar pChSeparadorDecimal);

    void FilaLeida() { ++FInFilasLeidas; }
    void FilaFallida() { ++FInFilasFallidas; }
    // A line written for pMovimiento; it counts once the file holds it.
    void LineaEscrita(TMovimientoExportado pMovimiento);
    // The file holds its first pInLineas lines. Fewer than it held before
    // means the file did not reach its place: no line of the run counts.
    void LineasEnArchivo(qint64 pInLineas);

    int FilasLeidas() const { return FInFilasLeidas; }
    int LineasEscritas() const { return FInLineasEscritas; }
    int FilasFallidas() const { return FInFilasFallidas; }
    const TImporteExacto &TotalDebito() const { return FTotales.debito; }
    const TImporteExacto &TotalCredito() const { return FTotales.credito; }
    // Debit minus credit.
    const TImporteExacto &Diferencia() const { return FDiferencia; }
    // Rows whose nature is neither "D" nor "C": written with 0 and 0.
    const QList<TMovimientoExportado> &FilasSinNaturaleza() const { return FFilasSinNaturaleza; }
    // Rows whose amount could not be summed exactly (no finite number, or a
    // sum beyond 38 digits): the totals and the difference leave them out.
    const QList<TMovimientoExportado> &FilasSinSumar() const { return FFilasSinSumar; }
    // In the order of business unit, then account.
    const QMap<Clave, TTotalCuenta> &PorCuenta() const { return FPorCuenta; }
    // Rows whose line holds text changed to keep its shape or its code page
    // (TTextoAjustado): how many, and the first kInFilasAjustadasListadas.
    int FilasConTextoAjustado() const { return FInFilasConTextoAjustado; }
    const QList<TMovimientoExportado> &FilasAjustadasListadas() const
    {
        return FFilasAjustadasListadas;
    }
    static constexpr int kInFilasAjustadasListadas = 1000;

    // The file did not take every line it was given (a full disk, a file that
    // never reached its place): its sums say nothing of the posting.
    void MarcarArchivoIncompleto() { FBoArchivoIncompleto = true; }
    bool ArchivoIncompleto() const { return FBoArchivoIncompleto; }
    // Whether the balance was checked: not on an incomplete file.
    bool CuadreComprobado() const { return !FBoArchivoIncompleto; }
    // Debit equals credit, every amount was summed and the file is complete.
    bool Cuadra() const;
    // "La contabilización cuadra", "... no cuadra", or that it was not
    // checked on an incomplete file.
    QString TextoCuadre() const;

    // An amount as the totals write it, with the run's decimal separator.
    QString Texto(const TImporteExacto &pImporte) const { return pImporte.Texto(FChSeparador); }
    // The decimal separator of the amounts' texts.
    QChar SeparadorDecimal() const { return FChSeparador; }

private:
    void Contar(const TMovimientoExportado &pMovimiento);
    void LimpiarLineas();

    QChar FChSeparador = u',';
    int FInFilasLeidas = 0;
    int FInFilasFallidas = 0;
    int FInLineasEscritas = 0;
    TTotalCuenta FTotales;
    TImporteExacto FDiferencia;
    QList<TMovimientoExportado> FFilasSinNaturaleza;
    QList<TMovimientoExportado> FFilasSinSumar;
    int FInFilasConTextoAjustado = 0;
    QList<TMovimientoExportado> FFilasAjustadasListadas;
    bool FBoArchivoIncompleto = false;
    QMap<Clave, TTotalCuenta> FPorCuenta;
    std::deque<TMovimientoExportado> FPendientes; // written, not yet in the file
};
