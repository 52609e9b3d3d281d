#pragma once
// The user's rights to a process, decided from the user code and the company
// and user-type text of the login reply (company digits, the user-type letter,
// then permission letters), and the enabled state they give the process
// form's accept and selection buttons. Showing the refusal and ending the
// application are the caller's part.

#include <QString>

#include <optional>

// Shown when the user may not run the process.
inline const QString kStSinPermisoPrograma =
    QStringLiteral("El Usuario No Tiene Permiso Para Acceder Al Programa");

// The position of the user-type letter in the company and user-type text:
// the first "C"; if none, the first "D"; if none, the first "A"; -1 when the
// text holds none of them.
qsizetype PosicionTipoUsuario(const QString &pStEmpresaTipo);

struct TPermisos {
    // The user may run the process.
    bool Acceso = false;
    QString TipoUsuario;  // "C", "D", "A", or empty when there is none
    QString PermConsulta; // the first letter after the type letter, or empty
    // The execution right: for type "C" the second letter after the type
    // letter, "S" for type "D", "N" for type "A" and for a refused user.
    QString PermEjecucion;
    // Type "A": every field, the audit columns too.
    bool TodosLosCampos = false;
};

// The rights of pStUsuario (nobody's when empty) from pStEmpresaTipo.
TPermisos PgnVerificarPermisos(const QString &pStUsuario, const QString &pStEmpresaTipo);

// Stores the rights in the session values gStPermConsulta, gStPermEjecucion
// and gBoTodosLosCampos.
void AsignarPermisosSesion(const TPermisos &pPermisos);

// The enabled state of the accept and selection buttons: false when the
// execution right is "N", true when it is "S" and the query right is "S" or
// "N", no change (nullopt) otherwise.
std::optional<bool> PEjePerm(const QString &pStPermEjecucion, const QString &pStPermConsulta);
