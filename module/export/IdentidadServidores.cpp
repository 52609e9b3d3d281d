/*
 * Copies the constants of the server objects' identity into the session's global strings; a
 * repeated call assigns the same values again.
 */
#include "export/IdentidadServidores.h"

#include "framework/UGnSesion.h"

void AsignarIdentidadServidores()
{
    gStServerGUID = QString::fromUtf16(kStServerGUID);
    gStServerName = QString::fromUtf16(kStServerName);
    gStServerGUIDNet = QString::fromUtf16(kStServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(kStServerNameNet);
    gStPublicKeyToken = QString::fromUtf16(kStPublicKeyToken);
}
