#pragma once
// TBloqueOrvalt: a stretch of rows of one packet of cdsOrvalt, formatted
// ahead of writing on any thread: for every row the code of its third party
// (or the error of reading it), its line up to the name of the third party
// (already in the file's code page when that can be done line by line) or
// the error that stops the line, and the row as the control totals count
// it, with what of its text the line could not hold as it was. The name of the third party is left
// to the run, which looks it up, so that a failed lookup stays that row's error.

#include "export/TotalesControl.h"

#include "db/RecordStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <exception>
#include <vector>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace rtl
{
class TextLineEncoder;
}

class TLineaOrvalt;

// The message of an error as the run's error list shows it.
QString TextoError(const std::exception &pError);

// One row of a block.
struct TFilaOrvalt {
    enum class TTercero : quint8 {
        Ninguno, // NIT_TERC is null: no name
        Codigo,  // the code to look the name up by
        Error,   // NIT_TERC is no number: `error` says so
    };
    TTercero tercero = TTercero::Ninguno;
    bool lineaValida = false; // else `error` says why the line cannot be built
    double codigo = 0;
    qsizetype inicio = 0; // the line before the name: bytes or text of the block
    qsizetype fin = 0;
    QString error;
    TMovimientoExportado movimiento; // without its place in the run
};

class TBloqueOrvalt
{
public:
    // Formats records pRegistros with pLinea and pNit (bound to their rows);
    // the lines are encoded with pCodificador, or kept as text when
    // pBoCodificar is false (the encoder then only finds the characters its
    // code page lacks).
    void Formatear(TLineaOrvalt &pLinea, const db::Field &pNit,
                   const std::vector<db::RecordId> &pRegistros, rtl::TextLineEncoder &pCodificador,
                   bool pBoCodificar);

    const std::vector<TFilaOrvalt> &Filas() const { return FFilas; }
    // The lines are in the code page (Bytes), or texts to encode (Texto).
    bool Codificado() const { return FBoCodificado; }
    QByteArrayView Bytes(const TFilaOrvalt &pFila) const
    {
        return QByteArrayView(FBytes.constData() + pFila.inicio, pFila.fin - pFila.inicio);
    }
    QStringView Texto(const TFilaOrvalt &pFila) const
    {
        return QStringView(FTexto).mid(pFila.inicio, pFila.fin - pFila.inicio);
    }

private:
    std::vector<TFilaOrvalt> FFilas;
    bool FBoCodificado = false;
    QByteArray FBytes;
    qsizetype FInUsados = 0;
    QString FTexto;
    QByteArray FPrueba;              // where a line kept as text is encoded to be checked
    QList<qsizetype> FFueraDePagina; // the characters of a line the code page lacks
};
