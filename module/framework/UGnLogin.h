#pragma once
// The program login on the application server, as every client of the suite
// does it: the eight-element request of ProgramLogin, the call with its
// verdict, the positions of the reply, and the session's company and exit.

#include "rtl/Variant.h"

#include <QString>

namespace wire
{
class RemoteConnection;
}

class SDCOMConnection;

// Shown when the user may not work on the company chosen.
inline const QString kStSinPermisoEmpresa =
    QStringLiteral("Usuario No tiene permiso de acceso a ésta empresa!!!");

// Shown when the login reply gives the user no company at all.
QString TextoSinEmpresas(const QString &pStUsuario);

// Positions of the ProgramLogin reply.
namespace RespuestaLogin
{
constexpr int Motor = 0;          // database engine identifier
constexpr int BaseDatos = 1;      // database name
constexpr int ServidorBD = 2;     // database server
constexpr int MensajeRechazo = 3; // refusal message
constexpr int Rechazado = 4;      // Boolean: the start is refused
constexpr int TieneEmpresas = 6;  // Boolean: the user has companies
constexpr int CodigosEmpresas = 7;
constexpr int NombresEmpresas = 8;
constexpr int VersionServidor = 9;
constexpr int FechaServidor = 10;
constexpr int EmpresaTipo = 11; // company digits, user-type letter, rights letters
constexpr int Sesion = 12;      // session number
constexpr int FormatoFecha = 13;
constexpr int CantHilos = 14; // optional: worker threads
constexpr int Traza = 15;     // optional: trace mode
} // namespace RespuestaLogin

struct TSolicitudLogin {
    QString SesionMenu;  // the host's session string
    QString Usuario;     // user code
    QString DatoSesion;  // the host's user-session string
    QString TipoUsuario; // user-type letter
    int CodEmpr = 0;     // company
    QString Programa;    // program code
    QString IP;          // the workstation's address
    QString TipoConexion;
};

// The request array, in the order the server reads it.
rtl::Variant SolicitudLogin(const TSolicitudLogin &pSolicitud);

// Points the connection at the suite's server object for the connection
// mode and connects: in "DCOM" mode the computer pStServidor with the classic
// server object's identity; in any other mode the local machine with the
// other kind's identity, and then Set_Appserver with the mode and
// pStServidor. The identities are the session's (gStServerGUID and the
// others, framework/UGnSesion.h). Connection errors leave here.
void ConectarServidor(SDCOMConnection &pConexion, const QString &pStTipoConexion,
                      const QString &pStServidor);

// Calls ProgramLogin on the connected connection and returns the reply; the
// connection keeps the session. A refusal (status 1) raises
// "Error al iniciar sesión: " and the server's text.
rtl::Variant ProgramLogin(wire::RemoteConnection &pConexion, const TSolicitudLogin &pSolicitud);

// Sets the session's company; the server's status (0 set, 1 refused).
int AsignaEmpresa(wire::RemoteConnection &pConexion, int pInCodEmpr);

// Records the program's exit on the session.
void ActualizarSalidas(wire::RemoteConnection &pConexion, const QString &pStPrograma);
