#pragma once
// The identity of the module's server objects: the classic remote data
// module and the server object of the other kind. The connection to the
// server reads it from the session (framework/UGnSesion.h); the module
// assigns it there at every entry call, and the batch runner before its
// login.

// The identities as constants that live as long as the library, for the
// functions that hand the host a pointer to them.
inline constexpr char16_t kStServerGUID[] = u"{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}";
inline constexpr char16_t kStServerName[] = u"ZOrvalt.ZOrvaltDmr";
inline constexpr char16_t kStServerGUIDNet[] = u"{EAF46695-FA22-4612-BA90-F218CBD6FE59}";
inline constexpr char16_t kStServerNameNet[] = u"ZOrvaltBD.ZOrvalt";
inline constexpr char16_t kStPublicKeyToken[] = u"f41e0b2957cd6e08";

// Assigns the session's identities of the server objects (gStServerGUID and
// the others) from the constants above.
void AsignarIdentidadServidores();
