#pragma once
// Session values the rights check derives from the login reply: the user's
// query and execution permission letters and whether every field (the audit
// columns too) is offered to the user. One set per loaded module.

#include <QString>

extern QString gStPermConsulta;  // first permission letter after the user type
extern QString gStPermEjecucion; // the execution right in force: "S" or "N"
extern bool gBoTodosLosCampos;   // user type "A": audit columns exported too
