#pragma once
// The record of an export run that the application server keeps: who
// exported which company and process date, when, the file (name, size,
// SHA-256) and the control totals, so that "what did we send?" has an
// answer later. The server takes the user and program from the session and
// the moment of recording from its own clock.

#include "export/TotalesControl.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace wire
{
class RemoteConnection;
}

// One run of the export and the file it left.
struct TCorridaExportacion {
    qint16 empresa = 0;
    QDate fechaProceso;
    QDateTime inicio, fin; // UTC
    QString archivo;       // as the file system names it
    bool archivoEnSitio = false;
    qint64 tamano = 0;
    QString sha256; // lower-case hexadecimal
    // How the run went: the rows selected and those it went through, whether
    // it was stopped before its end, and why no file was written, if none was.
    int filasSeleccionadas = 0;
    int filasRecorridas = 0;
    bool detenida = false;
    QString sinArchivo;
    // Why the rows could not all be read (the server was lost and no other
    // went on); empty when they were. Such a run leaves the target as it was.
    QString incompleta;
    // The server kept the run's record, with sha256 as the file's hash.
    bool registrada = false;
};

// The first line of an incomplete run's summary: the rows read of those
// selected, the target not replaced, and why.
QString TextoIncompleto(const TCorridaExportacion &pCorrida);

// The SHA-256 of a file's bytes in lower-case hexadecimal; empty when it
// cannot be read.
QString Sha256DelArchivo(const QString &pStRuta);
// Size and SHA-256 of the file of pCorrida, or archivoEnSitio false when no
// regular file is there.
void LeerArchivoExportado(TCorridaExportacion &pCorrida);

// Calls the server's RegistrarExportacion with the run, its totals and how
// it ended (complete, stopped, or a file short of lines); raises "No se pudo
// registrar la exportación en el servidor: " and the server's text when it
// refuses.
void RegistrarExportacion(wire::RemoteConnection &pConexion, const TCorridaExportacion &pCorrida,
                          const TTotalesControl &pTotales);
