/*
 * Formats a stretch of rows into a block that the run later writes in order. For each record the
 * third party's code is read first, then the line is built up to the name and either encoded into
 * one shared byte buffer or kept as text. Each row keeps only its start and end there. Errors stay
 * in their row, so one bad record does not stop the rest.
 */
#include "export/DOrvaltBloque.h"

#include "export/DOrvaltLinea.h"

#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/TextLineEncoder.h"

QString TextoError(const std::exception &pError)
{
    if (const auto *lError = dynamic_cast<const rtl::Exception *>(&pError))
        return lError->message();
    return QString::fromLocal8Bit(pError.what());
}

void TBloqueOrvalt::Formatear(TLineaOrvalt &pLinea, const db::Field &pNit,
                              const std::vector<db::RecordId> &pRegistros,
                              rtl::TextLineEncoder &pCodificador, bool pBoCodificar)
{
    FBoCodificado = pBoCodificar;
    FFilas.resize(pRegistros.size());
    for (size_t i = 0; i < pRegistros.size(); ++i) {
        const db::RecordId lRegistro = pRegistros[i];
        TFilaOrvalt &lFila = FFilas[i];
        // The third party first: a code that is no number is the row's error
        // before anything of its line. Its text, once read, goes to the line.
        QString lStNit;
        // Tells a null code, which leaves the row without a name to look up, from an empty text.
        bool lBoNitLeido = false;
        try {
            if (!pNit.isNullAt(lRegistro)) {
                lStNit = pNit.asStringAt(lRegistro);
                lBoNitLeido = true;
                lFila.codigo = rtl::strToFloat(lStNit);
                lFila.tercero = TFilaOrvalt::TTercero::Codigo;
            }
        } catch (const std::exception &lError) {
            lFila.tercero = TFilaOrvalt::TTercero::Error;
            lFila.error = TextoError(lError);
            continue;
        }
        try {
            const QString &lStInicio = pLinea.Inicio(lRegistro, lBoNitLeido ? &lStNit : nullptr);
            FFueraDePagina.clear();
            if (pBoCodificar) {
                // Lines lie end to end: if the first takes 120 bytes, it spans 0 to 120 and the
                // second starts at 120.
                lFila.inicio = FInUsados;
                pCodificador.append(FBytes, FInUsados, lStInicio, &FFueraDePagina);
                lFila.fin = FInUsados;
            } else {
                // Starts at 0 for every line, since only the characters found lacking matter here.
                qsizetype lInPrueba = 0;
                pCodificador.append(FPrueba, lInPrueba, lStInicio, &FFueraDePagina);
                lFila.inicio = FTexto.size();
                FTexto += lStInicio;
                lFila.fin = FTexto.size();
            }
            // Must come before Movimiento, which copies the line's adjustments.
            if (!FFueraDePagina.isEmpty())
                pLinea.AnotarFueraDePagina(FFueraDePagina);
            lFila.movimiento = pLinea.Movimiento(0);
            lFila.lineaValida = true;
        } catch (const std::exception &lError) {
            lFila.error = TextoError(lError);
        }
    }
}
