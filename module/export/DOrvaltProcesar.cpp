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
#include "export/DOrvalt.h"

#include "data/USClientDataSet.h"
#include "export/DOrvaltLinea.h"
#include "export/DOrvaltRuta.h"
#include "export/DOrvaltTerceros.h"
#include "export/IFrmOrvalt.h"
#include "export/IPaquetesOrvalt.h"
#include "framework/IProgresoProceso.h"
#include "library/UGnLibre.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/TextFile.h"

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

QString TextoError(const std::exception &pError)
{
    if (const auto *lError = dynamic_cast<const rtl::Exception *>(&pError))
        return lError->message();
    return QString::fromLocal8Bit(pError.what());
}

} // namespace

// One run: its file, its progress window, its error count and the names of
// its third parties. Only what it created is cleaned up at its end.
class TProcesoOrvalt
{
public:
    TProcesoOrvalt(TDtmOrvalt &pDtmOrvalt, IFrmOrvalt &pForma, IPaquetesOrvalt *pPaquetes,
                   const QString &pStSeparador, TTotalesControl &pTotales,
                   TCorridaExportacion &pCorrida, db::RemoteConnection *pRegistro)
        : FDtm(pDtmOrvalt), FForma(pForma), FPaquetes(pPaquetes), FCds(*pDtmOrvalt.cdsOrvalt),
          FLinea(pStSeparador), FTerceros(*pDtmOrvalt.CdsTerce, pPaquetes), FTotales(pTotales),
          FCorrida(pCorrida), FRegistro(pRegistro)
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
            FVentana->Iniciar(FPaquetes ? FPaquetes->TotalDeFilas() : FCds.recordCount());
            FVentana->Mensaje(kStProcesando);
            EnlazarCampos();
            int lInFila = 0;
            while (!FArchivo.failed() && HayFila() && FVentana->Continuar()) {
                ProcesarFila(++lInFila);
                FVentana->ItemTerminado();
                FCds.next();
            }
        } catch (const std::exception &lError) {
            RegistrarError(TextoError(lError));
        }
    }

    // A row is left in cdsOrvalt, or in the packets still to come: each new
    // packet replaces the rows of the one walked.
    bool HayFila()
    {
        while (FCds.eof()) {
            if (!FPaquetes || !FPaquetes->CargarSiguiente(FCds))
                return false;
            FCds.first();
            EnlazarCampos();
            FBoTercerosPrecargados = false;
        }
        return true;
    }

    // The fields of the rows now in cdsOrvalt, looked up once for all of them.
    void EnlazarCampos()
    {
        FNit = FCds.fieldByName(QStringLiteral("NIT_TERC"));
        FLinea.Enlazar(FCds);
    }

    void ProcesarFila(int pInFila)
    {
        try {
            // The row number as the window shows an identification (no
            // decimals, no grouping), three blanks and no name.
            FTotales.FilaLeida();
            FVentana->Item(pInFila, QString::number(pInFila) + QStringLiteral("   "));
            FArchivo.writeLine(LineaDeLaFila());
            FTotales.LineaEscrita(FLinea.Movimiento(pInFila));
        } catch (const std::exception &lError) {
            FTotales.FilaFallida();
            RegistrarError(TextoError(lError));
        }
        FTotales.LineasEnArchivo(FArchivo.linesWritten());
    }

    // The line of the current row with the name of its third party, looked
    // up for the form's company; a row without third party has no name.
    const QString &LineaDeLaFila()
    {
        FDtm.CdsTerce->close();
        if (FNit->isNull())
            return FLinea.Construir(kStSinTercero);
        const double lFlCodigo = rtl::strToFloat(FNit->asString());
        const qint16 lSmEmpresa = FForma.codEmpr();
        if (!FBoTercerosPrecargados) {
            FBoTercerosPrecargados = true;
            FTerceros.Precargar(lSmEmpresa, FCds);
        }
        return FLinea.Construir(FTerceros.Nombre(lSmEmpresa, lFlCodigo));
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
        IniciarLog();
        DtmGnLibre->GrabarLogQ2Cli(pStMensaje);
    }

    void Terminar()
    {
        FCorrida.fin = QDateTime::currentDateTimeUtc();
        if (FVentana)
            FVentana->Finalizar();
        if (FArchivo.isOpen()) {
            // What is still buffered is written now and the file moved into
            // place; a failure there loses lines, so it counts like any other.
            bool lBoEnSitio = true;
            try {
                FArchivo.close();
            } catch (const std::exception &lError) {
                lBoEnSitio = false;
                RegistrarError(TextoError(lError));
            }
            FTotales.LineasEnArchivo(FArchivo.linesWritten());
            if (lBoEnSitio)
                Registrar();
        }
        FVentana.reset();
        FCds.close();
        FForma.HabilitarBitBtnErrores(FInErrores > 0);
        FForma.HabilitarBitBtnResumen();
        FForma.MostrarMensajeFinal(FInErrores > 0 ? kStTerminadoConErrores
                                                  : kStTerminadoExitosamente);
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
        } catch (const std::exception &lError) {
            RegistrarError(TextoError(lError));
        }
    }

    TDtmOrvalt &FDtm;
    IFrmOrvalt &FForma;
    IPaquetesOrvalt *FPaquetes;
    SClientDataSet &FCds;
    TLineaOrvalt FLinea;
    TTercerosOrvalt FTerceros;
    TTotalesControl &FTotales;
    TCorridaExportacion &FCorrida;
    db::RemoteConnection *FRegistro;
    rtl::TextFileWriter FArchivo;
    std::unique_ptr<IProgresoProceso> FVentana;
    const db::Field *FNit = nullptr;
    int FInErrores = 0;
    bool FBoLogIniciado = false;
    bool FBoTercerosPrecargados = false;
};

void TDtmOrvalt::procesar(const QString &pStPathFile, const QString &pStSeparador)
{
    if (!FForma)
        throw rtl::Exception(QStringLiteral("El proceso de exportación no tiene forma asignada"));
    FInLineasEscritas = 0;
    TProcesoOrvalt lProceso(*this, *FForma, FPaquetes, pStSeparador, FTotales, FCorrida, FRegistro);
    lProceso.Ejecutar(pStPathFile);
    FInLineasEscritas = lProceso.Lineas();
}
