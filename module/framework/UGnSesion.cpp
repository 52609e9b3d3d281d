/*
 * Defines the session globals with their values before the host's call: empty strings, session 0,
 * flags false, no parameter list. gLstComponentes is defined in UCliAncestro.cpp instead, because
 * its unique_ptr needs the complete TZListComponents to delete it.
 */
#include "framework/UGnSesion.h"

QString gStTipoConexion;
QString gStSesionMenu;
QString gStServidor;
QString gStUsuarioMenu;
QString gStDatoSesion;
QString gStEmpresaTipo;
QString gStCondicion;
QString gStVersionCliente;
QString gStFechaCliente;
std::optional<QStringList> gLstParametros;

QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;

QString gStPrograma;
QString gStUsuarioRed;
QString gStUsuario;
QString gStCodEmpr;
QString gStCodEmprInicial;
QString gStTipoUsuario;
QString gStIP;
bool gBoCondicionQbe = false;
QString gStMotor;
QString gStBaseDatos;
QString gStServidorBD;
qint32 gInSesion = 0;
QString gStFormatoFecha;
std::unique_ptr<QStringList> gLstVaneflags;

QString gStPermConsulta;
QString gStPermEjecucion;
bool gBoTodosLosCampos = false;
