#include "ExportLogin.h"

#include "RunnerError.h"

#include "data/USDCOMConnection.h"
#include "entry/COrvalt.h"
#include "framework/UGnPermisos.h"

#include "db/RemoteHostLogin.h"
#include "rtl/Exception.h"
#include "rtl/OsInfo.h"
#include "rtl/Variant.h"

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
const QString kStSinEmpresa =
    QStringLiteral("Usuario No tiene permiso de acceso a ésta empresa!!!");

// Indexes of the ProgramLogin reply.
enum Reply {
    ReplyEngine = 0,
    ReplyRefusal = 3,
    ReplyRefused = 4,
    ReplyHasCompanies = 6,
    ReplyCompanyCodes = 7,
    ReplyEmpresaTipo = 11,
    ReplySession = 12,
};

rtl::Variant loginRequest(const QString &hostSession, const QString &user, qint16 company)
{
    return rtl::Variant::arrayOf({
        hostSession,                   // the host's session string
        user,                          // user
        QString(),                     // user-session string: the host has none for us
        QString(),                     // user-type letter: the reply gives it
        int(company),                  // company
        kStPrograma,                   // program
        rtl::ipv4Addresses().value(0), // the workstation's address
        kStModoConexion,               // connection mode
    });
}

// The reply's verdict on the start, the user's companies and rights; the
// texts are those the process form shows before it ends the application.
void checkVerdict(const rtl::Variant &reply, const QString &user, qint16 company)
{
    if (reply.at(ReplyRefused).toBool())
        refused(rtl::varToStr(reply.at(ReplyRefusal)));
    if (!reply.at(ReplyHasCompanies).toBool())
        refused(
            QStringLiteral("El Usuario \"%1\" no tiene permisos para la(s) empresa(s) del sistema.")
                .arg(user));
    const QStringList codes = rtl::varToStr(reply.at(ReplyCompanyCodes)).split(u',');
    if (!codes.contains(QString::number(company)))
        refused(kStSinEmpresa);
    const TPermisos rights = PgnVerificarPermisos(user, rtl::varToStr(reply.at(ReplyEmpresaTipo)));
    // The form disables its accept button when the execution right is "N":
    // without a form to disable, the run is refused.
    if (!rights.Acceso || PEjePerm(rights.PermEjecucion, rights.PermConsulta) == false)
        refused(kStSinPermisoPrograma);
    AsignarPermisosSesion(rights);
}

} // namespace

namespace
{

// The connection to the server object, ProgramLogin with the host's session
// string, and the session's company; the login reply.
rtl::Variant programLogin(SDCOMConnection &connection, const QString &server,
                          const QString &hostSession, const QString &user, qint16 company,
                          const std::function<void(const rtl::Variant &)> &checkReply)
{
    connection.setComputerName(server);
    connection.setServerGuid(QString::fromUtf16(kStServerGUID));
    connection.setServerName(QString::fromUtf16(kStServerName));
    connection.setConnected(true);

    rtl::Variant request = loginRequest(hostSession, user, company);
    rtl::Variant reply;
    rtl::Variant error = QString();
    const rtl::Variant status = connection.call(
        QStringLiteral("ProgramLogin"), {std::ref(request), std::ref(reply), std::ref(error)});
    if (status.toInt() == 1)
        refused(QStringLiteral("Error al iniciar sesión: ") + rtl::varToStr(error));
    checkReply(reply);

    rtl::Variant companies = rtl::Variant::arrayOf({int(company)});
    if (connection.call(QStringLiteral("AsignaEmpresa"), {std::ref(companies)}).toInt() != 0)
        refused(kStSinEmpresa);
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
    return refusingFailures([&] {
        const db::HostSession host = db::remoteHostLogin(server, user, password);
        const rtl::Variant reply =
            programLogin(connection, server, host.session, host.user, company,
                         [&](const rtl::Variant &answer) { checkVerdict(answer, user, company); });
        ExportSession session;
        session.server = server;
        session.user = host.user;
        session.company = company;
        session.hostSession = host.session;
        session.engine = rtl::varToStr(reply.at(ReplyEngine));
        session.empresaTipo = rtl::varToStr(reply.at(ReplyEmpresaTipo));
        session.number = reply.at(ReplySession).toInt();
        return session;
    });
}

void joinSession(SDCOMConnection &connection, const ExportSession &session)
{
    refusingFailures([&] {
        programLogin(connection, session.server, session.hostSession, session.user, session.company,
                     [](const rtl::Variant &) {});
    });
}

void leaveSession(SDCOMConnection &connection)
{
    try {
        rtl::Variant program = kStPrograma;
        connection.call(QStringLiteral("ActualizarSalidas"), {std::ref(program)});
    } catch (const rtl::Exception &) {
    }
}

} // namespace exportcli
