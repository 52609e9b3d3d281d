#pragma once
// The records of export runs that the application server keeps
// (ConsultarExportaciones): the runs of a company and its process dates, to
// show as a history, to ask before a date is exported again, and to tell
// which run wrote a file. The user, program and moment of recording are the
// server's; the file's SHA-256 and the figures are what the client reported.

#include <QDate>
#include <QList>
#include <QString>

namespace wire
{
class RemoteConnection;
}

// One record, as the server keeps it.
struct TExportacionRegistrada {
    int numero = 0;
    QString registro; // moment of recording, UTC, "yyyy-MM-dd HH:mm:ss.zzz"
    QString usuario;
    QString programa;
    qint16 empresa = 0;
    QDate fechaProceso;
    QString inicio, fin; // UTC, as registro
    // How the run ended: "C" every row, "D" stopped, "A" the file could not
    // take every line; empty for records made before the server kept it.
    QString estado;
    QString archivo;
    qint64 tamano = 0;
    QString sha256;
    int lineas = 0, filas = 0, fallidas = 0, sinNaturaleza = 0;
    QString debito, credito, diferencia; // exact decimal texts with a point
    int repiteA = 0;                     // the earlier exported run of the same date; 0 for none

    // The run exported its date: it went through every row (or was recorded
    // before the server kept how runs ended).
    bool Exportada() const { return estado.isEmpty() || estado == u"C"; }
    bool Cuadra() const;
    // "completa", "detenida", "incompleta" or "sin estado".
    QString TextoEstado() const;
    // The moment of recording in the workstation's time, "dd/mm/yyyy hh:nn".
    QString TextoRegistro() const;
};

// The records of pInEmpresa (0: every company of the session) whose process
// date lies between pDtDesde and pDtHasta (an invalid date: no bound) and,
// when pStSha256 is not empty, whose file has that SHA-256; oldest first.
// Raises the server's refusal.
QList<TExportacionRegistrada> ConsultarExportaciones(wire::RemoteConnection &pConexion,
                                                     qint16 pInEmpresa, const QDate &pDtDesde,
                                                     const QDate &pDtHasta,
                                                     const QString &pStSha256 = {});

// The last record of pRegistros that exported its date; nullptr when none did.
const TExportacionRegistrada *UltimaExportada(const QList<TExportacionRegistrada> &pRegistros);
// A pointer into a list that ends with the statement would dangle.
const TExportacionRegistrada *UltimaExportada(QList<TExportacionRegistrada> &&) = delete;

// The facts of the run that already exported its date: "La fecha … ya se
// exportó el … por … (archivo …, N líneas, débito …, crédito …)."
QString TextoYaExportada(const TExportacionRegistrada &pPrevia);
// The question before a date already exported is exported again.
QString PreguntaExportarDeNuevo(const TExportacionRegistrada &pPrevia);
