#pragma once
// Session values the process form derives when it starts (the host's own
// are in entry/COrvalt.h): program, users, companies, workstation, the
// database of the login reply, the session number and the date format; and
// the rights the rights check derives from the login reply. One set per
// loaded module.

#include <QString>
#include <QStringList>

#include <memory>

class TZListComponents;

extern QString gStPrograma;       // the program code, set by the derived form ("ZOrvalt")
extern QString gStUsuarioRed;     // operating-system user of the workstation
extern QString gStUsuario;        // the login user
extern QString gStCodEmpr;        // the current company (digits)
extern QString gStCodEmprInicial; // the company the session started with
extern QString gStTipoUsuario;    // user-type letter: "C", "D" or "A"
extern QString gStIP;             // the workstation's first IPv4 address
extern bool gBoCondicionQbe;      // the host's condition names a field of the selection
extern QString gStMotor;          // database engine identifier of the login reply
extern QString gStBaseDatos;      // database name of the login reply
extern QString gStServidorBD;     // database server of the login reply
extern qint32 gInSesion;          // session number of the login reply
extern QString gStFormatoFecha;   // date format of the login reply
// Parameter-flag codes of the program, reloaded at every company change;
// null once freed.
extern std::unique_ptr<QStringList> gLstVaneflags;
// Components added at run time (menu items), owned by the list.
extern std::unique_ptr<TZListComponents> gLstComponentes;

extern QString gStPermConsulta;  // first permission letter after the user type
extern QString gStPermEjecucion; // the execution right in force: "S" or "N"
extern bool gBoTodosLosCampos;   // user type "A": audit columns exported too
