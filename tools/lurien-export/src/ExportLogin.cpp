#include "ExportLogin.h"

#include "RunnerError.h"

#include "data/USDCOMConnection.h"
#include "export/IdentidadServidores.h"
#include "framework/UGnLogin.h"
#include "framework/UGnPermisos.h"

#include "rtl/Exception.h"
#include "rtl/OsInfo.h"
#include "rtl/Variant.h"
#include "wire/RemoteHostLogin.h"

#include <QStringList>

#include <functional>

namespace exportcli
{

namespace
{

[[noreturn]] void refused(const QString &message)
{
    throw RunnerError(message, ExitRefused);
}

const QString kStPrograma = QStringLiteral("ZOrvalt");
const QString kStModoConexion = QStringLiteral("DCOM");

// The user-session string and the user-type letter stay empty: the host has
// none for us and the reply gives the letter.
TSolicitudLogin loginRequest(const QString &hostSession, const QString &user, qint16 company)
{
    TSolicitudLogin request;
    request.SesionMenu = hostSession;
    request.Usuario = user;
    request.CodEmpr = company;
    request.Programa = kStPrograma;
    request.IP = rtl::ipv4Addresses().value(0);
    request.TipoConexion = kStModoConexion;
    return request;
}

// The reply's verdict on the start, the user's companies and rights; the
// texts are those the process form shows before it ends the application.
qint16 checkVerdict(const rtl::Variant &reply, const QString &user, qint16 company)
{
    if (reply.at(RespuestaLogin::Rechazado).toBool())
        refused(rtl::varToStr(reply.at(RespuestaLogin::MensajeRechazo)));
    if (!reply.at(RespuestaLogin::TieneEmpresas).toBool())
        refused(TextoSinEmpresas(user));
    const QStringList codes = rtl::varToStr(reply.at(RespuestaLogin::CodigosEmpresas)).split(u',');
    // Company 0 asks for the user's first.
    if (company == 0)
        company = codes.first().toShort();
    if (!codes.contains(QString::number(company)))
        refused(kStSinPermisoEmpresa);
    const TPermisos rights =
        PgnVerificarPermisos(user, rtl::varToStr(reply.at(RespuestaLogin::EmpresaTipo)));
    // The form disables its accept button when the execution right is "N":
    // without a form to disable, the run is refused.
    if (!rights.Acceso || PEjePerm(rights.PermEjecucion, rights.PermConsulta) == false)
        refused(kStSinPermisoPrograma);
    AsignarPermisosSesion(rights);
    return company;
}

} // namespace

namespace
{

// The connection to the server object, ProgramLogin with the host's session
// string, and the session's company; the login reply.
rtl::Variant programLogin(SDCOMConnection &connection, const QString &server,
                          const QString &hostSession, const QString &user, qint16 &company,
                          const std::function<qint16(const rtl::Variant &)> &checkReply)
{
    ConectarServidor(connection, kStModoConexion, server);

    const rtl::Variant reply = ProgramLogin(connection, loginRequest(hostSession, user, company));
    company = checkReply(reply);
    if (AsignaEmpresa(connection, company) != 0)
        refused(kStSinPermisoEmpresa);
    return reply;
}

// Refusals keep their text; any other failure (the server cannot be
// reached, a call fails) is refused with its own.
template <typename Step> auto refusingFailures(Step step)
{
    try {
        return step();
    } catch (const RunnerError &) {
        throw;
    } catch (const rtl::Exception &failure) {
        refused(failure.message());
    }
}

} // namespace

ExportSession logIn(SDCOMConnection &connection, const QString &server, const QString &user,
                    const QString &password, qint16 company)
{
    // The identities of the server objects, as the host's entry call would
    // assign them; the fetch connections of the session read them too.
    AsignarIdentidadServidores();
    return refusingFailures([&] {
        const wire::HostSession host = wire::remoteHostLogin(server, user, password);
        qint16 chosen = company;
        const rtl::Variant reply = programLogin(
            connection, server, host.session, host.user, chosen,
            [&](const rtl::Variant &answer) { return checkVerdict(answer, user, company); });
        ExportSession session;
        session.server = server;
        session.user = host.user;
        session.company = chosen;
        session.hostSession = host.session;
        session.engine = rtl::varToStr(reply.at(RespuestaLogin::Motor));
        session.empresaTipo = rtl::varToStr(reply.at(RespuestaLogin::EmpresaTipo));
        session.number = reply.at(RespuestaLogin::Sesion).toInt();
        return session;
    });
}

void joinSession(SDCOMConnection &connection, const ExportSession &session)
{
    refusingFailures([&] {
        qint16 company = session.company;
        programLogin(connection, session.server, session.hostSession, session.user, company,
                     [&company](const rtl::Variant &) { return company; });
    });
}

void leaveSession(SDCOMConnection &connection)
{
    try {
        ActualizarSalidas(connection, kStPrograma);
    } catch (const rtl::Exception &) {
    }
}

} // namespace exportcli
