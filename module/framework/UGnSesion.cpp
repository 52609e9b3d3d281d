#include "framework/UGnSesion.h"

#include "framework/UCliAncestro.h"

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
std::unique_ptr<TZListComponents> gLstComponentes;

QString gStPermConsulta;
QString gStPermEjecucion;
bool gBoTodosLosCampos = false;
