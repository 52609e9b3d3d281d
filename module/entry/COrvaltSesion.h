#pragma once
// How an entry call takes the host's session: its nine arguments split into
// the module-wide session values (framework/UGnSesion.h), and the identity of
// the server objects assigned with them (export/IdentidadServidores.h).

#include "framework/UGnSesion.h"

#include <QString>

#include <array>

// The nine texts of an entry call, in the host's order (index 0 is unused).
using TArgumentosEntrada = std::array<QString, 9>;

// Fills the session values from the host's arguments (splitting the parameter
// text when it is not blank, and the version and date) and the identity of
// the server objects.
void AsignarArgumentosSesion(const TArgumentosEntrada &pArArgumentos);

// Splits the host's parameter text: pStTexto becomes the extra condition (the
// lowest-placed token that begins with AND, any case), and the other tokens
// go to a new gLstParametros. A phrase in double quotes is one token.
void SepararParametros(QString &pStTexto);

// Splits "version;date" into gStVersionCliente and gStFechaCliente; anything
// after a second ";" is dropped, no ";" leaves the date empty.
void SepararVersionFecha(const QString &pStVersionFecha);
