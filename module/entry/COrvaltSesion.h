#pragma once
// The session values the host hands over at every entry call and the
// identity of the server objects: what the export run needs of the entry,
// with or without a window.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// --- Session values filled by the entry call --------------------------------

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

// --- Identity of the server objects, assigned by every entry call ----------

extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

// The same identities as constants that live as long as the library, for the
// functions that hand the host a pointer to them.
inline constexpr char16_t kStServerGUID[] = u"{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}";
inline constexpr char16_t kStServerName[] = u"ZOrvalt.ZOrvaltDmr";
inline constexpr char16_t kStServerGUIDNet[] = u"{EAF46695-FA22-4612-BA90-F218CBD6FE59}";
inline constexpr char16_t kStServerNameNet[] = u"ZOrvaltBD.ZOrvalt";
inline constexpr char16_t kStPublicKeyToken[] = u"f41e0b2957cd6e08";

// The nine texts of an entry call, in the host's order (index 0 is unused).
using TArgumentosEntrada = std::array<QString, 9>;

// Assigns the module-wide identities of the server objects (gStServerGUID
// and the others) from the library's constants, as every entry call does.
void AsignarIdentidadServidores();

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
