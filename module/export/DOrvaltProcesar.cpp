// The export run of TDtmOrvalt: one line per row of cdsOrvalt into a text
// file. A row that fails is counted, its message goes to the shared
// library's error list and the run goes on; a failure outside a row (the
// file cannot be created) is counted the same way and ends the run, and so
// does a file that can take no more lines (a full disk). The progress window
// follows the rows and can stop the run before its next row. The lines go to
// a hidden file beside the chosen one, moved into place when the run ends,
// so a run killed halfway leaves no partial file under the chosen name.
// Every row read, failed or written goes into the run's control totals; a
// run that leaves a file is recorded on the server when a record is asked for.
// The rows are formatted ahead on other threads (TFilasOrvalt); this thread
// takes them in order and does everything else of a row as it comes.
// A run whose rows cannot all be read (the application server is lost and
// no other goes on with the rows) is incomplete, never a row error: its
// hidden file is removed and the target keeps what it held.
#include "export/DOrvalt.h"

#include "data/USClientDataSet.h"
#include "export/DOrvaltFilas.h"
#include "export/DOrvaltLinea.h"
#include "export/DOrvaltRuta.h"
#include "export/DOrvaltTerceros.h"
#include "export/IFrmOrvalt.h"
#include "export/IPaquetesOrvalt.h"
#include "framework/IProgresoProceso.h"
#include "library/UGnLibre.h"

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/TextFile.h"
#include "rtl/TextLineEncoder.h"
#include "wire/CompactPacket.h"
#include "wire/WireError.h"

#include <QHash>

#include <charconv>
#include <exception>
#include <memory>

namespace
{

const QString kStProcesando = QStringLiteral("Procesando, por favor espere");
const QString kStTerminadoConErrores = QStringLiteral("Proceso terminado con errores");
const QString kStTerminadoExitosamente = QStringLiteral("Proceso terminado exitosamente");
// The name of the third party of a row without one: only the blank.
const QString kStSinTercero = QStringLiteral(" ");
// Where a simulated run writes its lines.
const QString kStDispositivoNulo = QStringLiteral("/dev/null");
// Ends of lines kept in the code page, by name of the third party; past
// this many names the run starts over rather than keep them all.
constexpr qsizetype kInFinesGuardados = 65536;

// The rows of the run can no longer be read: the run ends incomplete.
class TRecorridoIncompleto : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// The application server could not be reached or broke its answer off:
// nothing the row itself did.
bool EsFallaDelServidor(const std::exception &pError)
{
    return dynamic_cast<const wire::ServerUnreachable *>(&pError) ||
           dynamic_cast<const wire::StreamCut *>(&pError);
}

// The row number as the window shows an identification (no decimals, no
// grouping), three blanks and no name; written over the last row's text,
// whose room it reuses.
void EscribirTextoDeFila(QString &pStTexto, int pInFila)
{
    char lDigitos[16];
    const char *const lFin = std::to_chars(lDigitos, lDigitos + sizeof lDigitos, pInFila).ptr;
    pStTexto.resize(0);
    pStTexto += QLatin1String(lDigitos, lFin);
    pStTexto += QLatin1String("   ");
}

} // namespace

// One run: its file, its progress window, its error count and the names of
// its third parties. Only what it created is cleaned up at its end.
class TProcesoOrvalt
{
public:
    TProcesoOrvalt(TDtmOrvalt &pDtmOrvalt, IFrmOrvalt &pForma, IPaquetesOrvalt *pPaquetes,
                   const QString &pStSeparador, TTotalesControl &pTotales,
                   TCorridaExportacion &pCorrida, wire::RemoteConnection *pRegistro)
        : FDtm(pDtmOrvalt), FForma(pForma), FPaquetes(pPaquetes), FCds(*pDtmOrvalt.cdsOrvalt),
          FStSeparador(pStSeparador), FLinea(pStSeparador),
          FTerceros(*pDtmOrvalt.CdsTerce, pPaquetes), FTotales(pTotales), FCorrida(pCorrida),
          FRegistro(pRegistro)
    {
        FTotales.Iniciar(rtl::formatSettings().decimalSeparator);
        FCorrida = TCorridaExportacion();
        FCorrida.inicio = QDateTime::currentDateTimeUtc();
    }

    void Ejecutar(const QString &pStPathFile)
    {
        try {
            Recorrer(pStPathFile);
        } catch (...) {
            // The error list itself failed; the run still ends cleanly.
            Terminar();
            throw;
        }
        Terminar();
    }

    // The lines the file holds.
    int Lineas() const { return int(FArchivo.linesWritten()); }

private:
    void Recorrer(const QString &pStPathFile)
    {
        try {
            FCds.first();
            const QString lStRuta = RutaArchivoExportacion(pStPathFile);
            FCorrida.archivo = lStRuta;
            FCorrida.empresa = FForma.codEmpr();
            const rtl::Variant &lVaFecha =
                FCds.params().paramByName(QStringLiteral("PDTFEC_PROC")).value();
            if (!lVaFecha.isNull() && !lVaFecha.isEmpty())
                FCorrida.fechaProceso = lVaFecha.toDateTime().toQDate();
            IniciarLog();
            if (FDtm.Simulacion())
                FArchivo.open(kStDispositivoNulo, FDtm.CodigoPagina());
            else
                FArchivo.openReplacing(lStRuta, FDtm.CodigoPagina());
            FVentana = FForma.CrearVentanaProgreso();
            FCorrida.filasSeleccionadas =
                FPaquetes ? FPaquetes->TotalDeFilas() : FCds.recordCount();
            FVentana->Iniciar(FCorrida.filasSeleccionadas);
            FVentana->Mensaje(kStProcesando);
            FCodificador = std::make_unique<rtl::TextLineEncoder>(FDtm.CodigoPagina());
            FFilas = std::make_unique<TFilasOrvalt>(
                FCds, FPaquetes, FStSeparador, FDtm.CodigoPagina(),
                FCodificador->encodesLinesApart(), FDtm.CdsTerce->remoteServer() != nullptr,
                FDtm.AjustesFormato());
            FFilas->Iniciar();
            int lInFila = 0;
            while (!FArchivo.failed() && SiguienteFila() && FVentana->Continuar()) {
                ProcesarFila(++lInFila);
                FCorrida.filasRecorridas = lInFila;
                FVentana->ItemTerminado();
            }
            FCorrida.detenida = !FVentana->Continuar();
        } catch (const TRecorridoIncompleto &lError) {
            FCorrida.incompleta = lError.message();
        } catch (const std::exception &lError) {
            RegistrarError(TextoError(lError));
            if (!FArchivo.isOpen())
                FCorrida.sinArchivo = TextoError(lError);
        }
    }

    // The next row; rows that cannot be read (their packet's fetch failed)
    // leave the run incomplete.
    bool SiguienteFila()
    {
        try {
            return FFilas->Siguiente();
        } catch (const std::exception &lError) {
            throw TRecorridoIncompleto(TextoError(lError));
        }
    }

    // What was left for this thread of a formatted row: its third party's
    // name, the errors in the order the row meets them, the line, the totals.
    void ProcesarFila(int pInFila)
    {
        const TFilaOrvalt &lFila = FFilas->Fila();
        const QString *lStError = nullptr;
        try {
            FTotales.FilaLeida();
            EscribirTextoDeFila(FStItem, pInFila);
            FVentana->Item(pInFila, FStItem);
            FDtm.CdsTerce->close();
            if (lFila.tercero == TFilaOrvalt::TTercero::Error) {
                lStError = &lFila.error;
            } else {
                const QString lStNombre = NombreDelTercero(lFila);
                if (!lFila.lineaValida) {
                    lStError = &lFila.error;
                } else {
                    const TAjustesDeTexto &lAjustesFin = EscribirLinea(lFila, lStNombre);
                    TMovimientoExportado lMovimiento = lFila.movimiento;
                    lMovimiento.fila = pInFila;
                    lMovimiento.ajustes += lAjustesFin;
                    FTotales.LineaEscrita(std::move(lMovimiento));
                }
            }
        } catch (const std::exception &lError) {
            if (EsFallaDelServidor(lError))
                throw TRecorridoIncompleto(TextoError(lError));
            FTotales.FilaFallida();
            RegistrarError(TextoError(lError));
        }
        if (lStError) {
            FTotales.FilaFallida();
            RegistrarError(*lStError);
        }
        FTotales.LineasEnArchivo(FArchivo.linesWritten());
    }

    // The name of the row's third party, looked up for the form's company;
    // a row without third party has no name.
    QString NombreDelTercero(const TFilaOrvalt &pFila)
    {
        if (pFila.tercero == TFilaOrvalt::TTercero::Ninguno)
            return kStSinTercero;
        const qint16 lSmEmpresa = FForma.codEmpr();
        if (FInPaquetePrecargado != FFilas->Paquete()) {
            FInPaquetePrecargado = FFilas->Paquete();
            FTerceros.Precargar(lSmEmpresa, FFilas->CodigosDelPaquete());
        }
        return FTerceros.Nombre(lSmEmpresa, pFila.codigo);
    }

    // The formatted start of the row's line and the end with the name; the
    // end is encoded once per name. What of the name the end could not hold
    // as it was.
    const TAjustesDeTexto &EscribirLinea(const TFilaOrvalt &pFila, const QString &pStNombre)
    {
        const TBloqueOrvalt &lBloque = FFilas->Bloque();
        if (!lBloque.Codificado()) {
            const QString &lStFin = FLinea.FinDeLinea(pStNombre);
            FStLinea.resize(0);
            FStLinea += lBloque.Texto(pFila);
            FStLinea += lStFin;
            // Encoded here only to find what the code page lacks.
            qsizetype lInPrueba = 0;
            FFueraDePagina.clear();
            FCodificador->append(FBytesLinea, lInPrueba, lStFin, &FFueraDePagina);
            FLinea.AnotarFueraDePaginaDelFin(FFueraDePagina);
            FArchivo.writeLine(FStLinea);
            return FLinea.AjustesDelFin();
        }
        auto lFin = FFines.constFind(pStNombre);
        if (lFin == FFines.constEnd()) {
            TFinDeLinea lNuevo;
            qsizetype lInUsados = 0;
            FFueraDePagina.clear();
            FCodificador->appendLine(lNuevo.bytes, lInUsados, FLinea.FinDeLinea(pStNombre),
                                     &FFueraDePagina);
            lNuevo.bytes.truncate(lInUsados);
            FLinea.AnotarFueraDePaginaDelFin(FFueraDePagina);
            lNuevo.ajustes = FLinea.AjustesDelFin();
            if (FFines.size() >= kInFinesGuardados)
                FFines.clear();
            lFin = FFines.insert(pStNombre, lNuevo);
        }
        // resize(0) keeps the room of the last line; clear() would free it.
        FBytesLinea.resize(0);
        FBytesLinea.append(lBloque.Bytes(pFila));
        FBytesLinea.append(lFin->bytes);
        FArchivo.writeEncodedLine(FBytesLinea);
        return lFin->ajustes;
    }

    // The error list holds the errors of this run only.
    void IniciarLog()
    {
        if (!FBoLogIniciado) {
            FBoLogIniciado = true;
            DtmGnLibre->InicLog();
        }
    }

    void RegistrarError(const QString &pStMensaje)
    {
        ++FInErrores;
        if (FVentana)
            FVentana->Error(pStMensaje);
        IniciarLog();
        DtmGnLibre->GrabarLogQ2Cli(pStMensaje);
    }

    void Terminar()
    {
        // No thread reads the rows once they are closed.
        FFilas.reset();
        FCorrida.fin = QDateTime::currentDateTimeUtc();
        if (FVentana)
            FVentana->Finalizar();
        if (!FCorrida.incompleta.isEmpty()) {
            // The run did not read every row: its sums say nothing of the
            // posting either.
            FArchivo.discard();
            FTotales.MarcarArchivoIncompleto();
        }
        if (FArchivo.isOpen()) {
            // What is still buffered is written now and the file moved into
            // place; a failure there loses lines, so it counts like any other.
            bool lBoEnSitio = true;
            try {
                FArchivo.close();
            } catch (const std::exception &lError) {
                lBoEnSitio = false;
                RegistrarError(TextoError(lError));
                FCorrida.sinArchivo = TextoError(lError);
            }
            FTotales.LineasEnArchivo(FArchivo.linesWritten());
            // The sums of a file that did not take every line say nothing
            // of the posting.
            if (!lBoEnSitio || FArchivo.failed())
                FTotales.MarcarArchivoIncompleto();
            if (lBoEnSitio)
                Registrar();
        }
        FVentana.reset();
        FCds.close();
        FForma.HabilitarBitBtnErrores(FInErrores > 0);
        FForma.HabilitarBitBtnResumen();
        QString lStMensaje = FInErrores > 0 ? kStTerminadoConErrores : kStTerminadoExitosamente;
        if (!FCorrida.sinArchivo.isEmpty())
            lStMensaje +=
                QStringLiteral("\n\nNo se escribió ningún archivo: ") + FCorrida.sinArchivo;
        if (!FCorrida.incompleta.isEmpty())
            lStMensaje += QStringLiteral("\n\nProceso incompleto: se leyeron %1 de %2 filas y el "
                                         "archivo no se reemplazó. ")
                              .arg(FCorrida.filasRecorridas)
                              .arg(FCorrida.filasSeleccionadas) +
                          FCorrida.incompleta;
        FForma.MostrarMensajeFinal(lStMensaje);
    }

    // The file that the run put in place, and its record on the server.
    void Registrar()
    {
        if (FDtm.Simulacion())
            return;
        LeerArchivoExportado(FCorrida);
        if (!FRegistro || !FCorrida.archivoEnSitio)
            return;
        try {
            RegistrarExportacion(*FRegistro, FCorrida, FTotales);
            FCorrida.registrada = true;
        } catch (const std::exception &lError) {
            RegistrarError(TextoError(lError));
        }
    }

    TDtmOrvalt &FDtm;
    IFrmOrvalt &FForma;
    IPaquetesOrvalt *FPaquetes;
    SClientDataSet &FCds;
    const QString FStSeparador;
    TLineaOrvalt FLinea; // the ends of the lines
    TTercerosOrvalt FTerceros;
    TTotalesControl &FTotales;
    TCorridaExportacion &FCorrida;
    wire::RemoteConnection *FRegistro;
    rtl::TextFileWriter FArchivo;
    std::unique_ptr<IProgresoProceso> FVentana;
    std::unique_ptr<rtl::TextLineEncoder> FCodificador;
    std::unique_ptr<TFilasOrvalt> FFilas;
    // The end of a line in the code page, and what of its name it changed.
    struct TFinDeLinea {
        QByteArray bytes;
        TAjustesDeTexto ajustes;
    };
    QHash<QString, TFinDeLinea> FFines;
    QList<qsizetype> FFueraDePagina;
    QString FStLinea;
    QByteArray FBytesLinea;
    QString FStItem; // the text the window shows for the current row
    int FInErrores = 0;
    bool FBoLogIniciado = false;
    int FInPaquetePrecargado = 0;
};

void TDtmOrvalt::AnticiparTerceros(qint16 pSmCodEmpr)
{
    if (FPaquetes && CdsTerce->remoteServer())
        FPaquetes->AnticiparTerceros(
            pSmCodEmpr, TTercerosOrvalt::SolicitudDeEmpresa(CdsTerce->providerName(), pSmCodEmpr));
}

void TDtmOrvalt::procesar(const QString &pStPathFile, const QString &pStSeparador)
{
    if (!FForma)
        throw rtl::Exception(QStringLiteral("El proceso de exportación no tiene forma asignada"));
    FInLineasEscritas = 0;
    TProcesoOrvalt lProceso(*this, *FForma, FPaquetes, pStSeparador, FTotales, FCorrida, FRegistro);
    lProceso.Ejecutar(pStPathFile);
    FInLineasEscritas = lProceso.Lineas();
}
