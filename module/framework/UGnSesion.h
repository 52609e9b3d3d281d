#pragma once
// The module-wide session values, one set per loaded module: those the host
// hands over, which the module's entry call fills; the identity of the
// server objects, which the module assigns; and those the process form
// derives when it starts (program, users, companies, workstation, the
// database of the login reply, the session number and the date format) with
// the rights the rights check derives from the login reply.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TZListComponents;

// --- Filled by the entry call from the host's arguments ---------------------

extern QString gStTipoConexion;   // connection mode: "DCOM" or the other kind
extern QString gStSesionMenu;     // host session string, sent unchanged at login
extern QString gStServidor;       // computer name of the application server
extern QString gStUsuarioMenu;    // user code of the host
extern QString gStDatoSesion;     // user-session string, sent unchanged at login
extern QString gStEmpresaTipo;    // company number followed by the user-type letter
extern QString gStCondicion;      // extra selection condition (begins with AND) or empty
extern QString gStVersionCliente; // client version
extern QString gStFechaCliente;   // client date
// The tokens of the parameter text other than the condition; absent until the
// first non-blank parameter text is split, a new list at every split.
extern std::optional<QStringList> gLstParametros;

// --- Identity of the server objects, read by the connection to the server -

extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

// --- Derived by the process form --------------------------------------------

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
