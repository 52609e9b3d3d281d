/*
 * Opens and uses the session with the application server. ConectarServidor has to come first: it
 * points the connection at a server object and connects. ProgramLogin then sends the array built
 * by SolicitudLogin and returns the server's reply, and AsignaEmpresa and ActualizarSalidas make
 * their calls on a connection of the same kind. Nothing is stored here; the server identities are
 * read from the session globals, which must be filled before connecting.
 */
#include "framework/UGnLogin.h"

#include "data/USDCOMConnection.h"
#include "framework/UGnSesion.h"

#include "rtl/Exception.h"
#include "wire/RemoteConnection.h"

#include <functional>

rtl::Variant SolicitudLogin(const TSolicitudLogin &pSolicitud)
{
    return rtl::Variant::arrayOf({
        pSolicitud.SesionMenu,
        pSolicitud.Usuario,
        pSolicitud.DatoSesion,
        pSolicitud.TipoUsuario,
        pSolicitud.CodEmpr,
        pSolicitud.Programa,
        pSolicitud.IP,
        pSolicitud.TipoConexion,
    });
}

QString TextoSinEmpresas(const QString &pStUsuario)
{
    return QStringLiteral("El Usuario \"%1\" no tiene permisos para la(s) empresa(s) del sistema.")
        .arg(pStUsuario);
}

void ConectarServidor(SDCOMConnection &pConexion, const QString &pStTipoConexion,
                      const QString &pStServidor)
{
    // The comparison is exact: "dcom" or an empty mode takes the non-DCOM path.
    const bool lBoDcom = pStTipoConexion == u"DCOM";
    pConexion.setComputerName(lBoDcom ? pStServidor : QString());
    pConexion.setServerGuid(lBoDcom ? gStServerGUID : gStServerGUIDNet);
    pConexion.setServerName(lBoDcom ? gStServerName : gStServerNameNet);
    // Both modes set every property, so a connection object pointed at the other mode before keeps
    // nothing of it.
    pConexion.SetServerGUIDNet(lBoDcom ? QString() : gStServerGUIDNet);
    pConexion.SetServerNameNet(lBoDcom ? QString() : gStServerNameNet);
    pConexion.SetPublicKeyToken(lBoDcom ? QString() : gStPublicKeyToken);
    pConexion.setConnected(true);
    if (lBoDcom)
        return;
    rtl::Variant lModo = pStTipoConexion;
    rtl::Variant lServidor = pStServidor;
    pConexion.call(QStringLiteral("Set_Appserver"), {std::ref(lModo), std::ref(lServidor)});
}

rtl::Variant ProgramLogin(wire::RemoteConnection &pConexion, const TSolicitudLogin &pSolicitud)
{
    rtl::Variant lSolicitud = SolicitudLogin(pSolicitud);
    rtl::Variant lRespuesta;
    rtl::Variant lError = QString();
    const rtl::Variant lEstado =
        pConexion.call(QStringLiteral("ProgramLogin"),
                       {std::ref(lSolicitud), std::ref(lRespuesta), std::ref(lError)});
    // Only status 1 throws. With any other status the caller still has to look at
    // RespuestaLogin::Rechazado in the reply.
    if (lEstado.toInt() == 1)
        throw rtl::Exception(QStringLiteral("Error al iniciar sesión: ") + rtl::varToStr(lError));
    return lRespuesta;
}

int AsignaEmpresa(wire::RemoteConnection &pConexion, int pInCodEmpr)
{
    // The server takes an array even for one company: 5 travels as [5].
    rtl::Variant lEmpresas = rtl::Variant::arrayOf({pInCodEmpr});
    return pConexion.call(QStringLiteral("AsignaEmpresa"), {std::ref(lEmpresas)}).toInt();
}

void ActualizarSalidas(wire::RemoteConnection &pConexion, const QString &pStPrograma)
{
    rtl::Variant lPrograma = pStPrograma;
    pConexion.call(QStringLiteral("ActualizarSalidas"), {std::ref(lPrograma)});
}
