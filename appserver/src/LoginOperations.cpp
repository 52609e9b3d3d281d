// The operations served before the login: Set_Appserver and ProgramLogin.
#include "HostLogin.h"
#include "Operations.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "UserCompanies.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"

#include "rtl/OsInfo.h"

namespace appserver
{

namespace
{

// The elements of a ProgramLogin request, in the order the client sends them.
struct LoginRequest {
    QString hostSession;
    QString user;
    QString userSession;
    QString typeLetter;
    // Stays 0 when the client sends an empty or null company.
    int company = 0;
    QString program;
    // Cut to 64 characters when the session row is written, as connectionMode is cut to 20.
    QString address;
    QString connectionMode;
};

// A refusal of the login: status 1 and this text in the error argument.
struct LoginFailure {
    // Thrown by the helpers below and caught in programLogin. Errors of other types, such as a
    // failing query, are not turned into a login refusal there.
    QString message;
};

// Turns the positional array into named fields. Fewer than eight elements are refused; elements
// after the eighth are ignored.
LoginRequest readRequest(const rtl::Variant &request)
{
    if (elementCount(request) < 8)
        throw LoginFailure{QStringLiteral("Solicitud de inicio de sesión mal formada: se esperan "
                                          "ocho elementos")};
    LoginRequest login;
    login.hostSession = rtl::varToStr(element(request, 0));
    login.user = normalUserCode(rtl::varToStr(element(request, 1)));
    login.userSession = rtl::varToStr(element(request, 2));
    login.typeLetter = rtl::varToStr(element(request, 3)).trimmed().toUpper();
    // Blank is tested before the conversion, so a missing company means 0 and not an error. "12"
    // gives 12, while text that cannot be converted raises an rtl::Exception, reported as a
    // malformed request.
    try {
        login.company = element(request, 4).isEmpty() || element(request, 4).isNull()
                            ? 0
                            : element(request, 4).toInt();
    } catch (const rtl::Exception &) {
        throw LoginFailure{QStringLiteral("Solicitud de inicio de sesión mal formada: la empresa "
                                          "no es un número")};
    }
    login.program = rtl::varToStr(element(request, 5)).trimmed();
    login.address = rtl::varToStr(element(request, 6)).trimmed();
    login.connectionMode = rtl::varToStr(element(request, 7)).trimmed();
    // Tested after normalising, so a code made only of spaces is refused too.
    if (login.user.isEmpty())
        throw LoginFailure{QStringLiteral("No se indicó el usuario")};
    return login;
}

// The menu session is checked before the user's own row, so a caller without a session of that
// user learns nothing about whether the account exists or is active.
void checkUser(db::Connection &connection, const LoginRequest &login)
{
    const QString owner = hostSessionUser(connection, login.hostSession);
    if (owner.isEmpty())
        throw LoginFailure{QStringLiteral("La sesión del menú no es válida o ha vencido; "
                                          "ingrese de nuevo al menú")};
    // login.user was normalised in readRequest, so the owner is brought to the same form before
    // comparing.
    if (normalUserCode(owner) != login.user)
        throw LoginFailure{
            QStringLiteral("La sesión del menú no pertenece al usuario %1").arg(login.user)};
    // Activity is read again although hostLogin checked it, since a user may be deactivated while
    // a host session is still running.
    QSqlQuery user = sql::run(connection,
                              QStringLiteral("SELECT IND_ACTI FROM GN_USUAR "
                                             "WHERE UPPER(RTRIM(COD_USUA)) = ?"),
                              {login.user});
    if (!user.next())
        throw LoginFailure{QStringLiteral("El usuario %1 no existe").arg(login.user)};
    if (sql::text(user.value(0)) != QLatin1String("S"))
        throw LoginFailure{QStringLiteral("El usuario %1 está inactivo").arg(login.user)};
}

// Looks the program up without regard to case and returns the code as stored in GN_PROGR, so the
// session and its row carry the registered spelling whatever the client typed.
QString registeredProgram(db::Connection &connection, const QString &program)
{
    const QString code = sql::text(sql::scalar(
        connection,
        QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(RTRIM(COD_PROG)) = ?"),
        {program.toUpper()}));
    if (code.isEmpty())
        throw LoginFailure{QStringLiteral("El programa %1 no está registrado").arg(program)};
    return code;
}

// The user-type letter and rights letters on the program; nothing when the
// user has no rights on it.
std::optional<QString> rightsOf(db::Connection &connection, const QString &user,
                                const QString &program)
{
    // COD_USUA is compared as stored, without UPPER or RTRIM, so the caller must pass the
    // normalised code.
    QSqlQuery query = sql::run(connection,
                               QStringLiteral("SELECT TIP_USUA, LET_DERE FROM SV_DEREC "
                                              "WHERE COD_USUA = ? AND UPPER(RTRIM(COD_PROG)) = ?"),
                               {user, program.toUpper()});
    // No row means no rights and no session. A row with empty letters is different: it still
    // allows the login, but without writing.
    if (!query.next())
        return std::nullopt;
    // The type letter goes in front, and rightsAllowWriting depends on that order: type "C" with
    // rights "NS" gives "CNS".
    return sql::text(query.value(0)) + sql::text(query.value(1));
}

// Records the login in SV_SPROG and returns its number. RETURNING yields the generated RMT_SESI
// from the insert itself, so no second query could pick up another login's row.
int openSessionRow(db::Connection &connection, const LoginRequest &login, const QString &program,
                   int company)
{
    return sql::scalar(connection,
                       QStringLiteral("INSERT INTO SV_SPROG (COD_USUA, COD_PROG, COD_EMPR, "
                                      "TIP_CONE, DIR_IPCL, FEC_INIC) VALUES (?, ?, ?, ?, ?, ?) "
                                      "RETURNING RMT_SESI"),
                       {login.user, program, company, login.connectionMode.left(20),
                        login.address.left(64), sql::nowStamp()})
        .toInt();
}

// Whether rights (the user-type letter and the rights letters) let the
// session change data: a consulting user (C) needs the execution letter,
// the second, to be "S"; other users may.
bool rightsAllowWriting(const QString &rights)
{
    if (rights.isEmpty())
        return false;
    if (rights.at(0).toUpper() != QLatin1Char('C'))
        return true;
    // Index 0 is the type letter, so the second rights letter is at index 2. "CNS" may write,
    // "CSN" may not, and "CN" is too short and may not.
    return rights.size() > 2 && rights.at(2).toUpper() == QLatin1Char('S');
}

// Any driver other than "PG" is reported as SQLITE.
QString engineOf(const ServerConnection &database)
{
    return database.url().driverId == QLatin1String("PG") ? QStringLiteral("PG")
                                                          : QStringLiteral("SQLITE");
}

} // namespace

rtl::Variant setAppserver(CallContext &context, QList<rtl::Variant> &args)
{
    const QString mode = rtl::varToStr(args[0]);
    const QString server = rtl::varToStr(args[1]);
    // The values are stored under the connection's token through the session store, so no login is
    // needed first.
    context.server.sessions->update(context.token, [&](Session &session) {
        session.connectionMode = mode;
        session.appServerName = server;
    });
    return rtl::Variant(0);
}

// Takes the request in args[0] and fills args[1] with the reply and args[2] with the error text.
// Checks run first, then the session row is opened, then the session is logged in. Missing rights
// are not a LoginFailure: the call returns 0 with the refusal inside the reply, whereas a
// LoginFailure returns 1.
rtl::Variant programLogin(CallContext &context, QList<rtl::Variant> &args)
{
    db::Connection &connection = context.database.connection();
    // Declared outside the try so that the handler can name the user; if readRequest throws, it is
    // still blank and the log shows "?".
    LoginRequest login;
    try {
        login = readRequest(args[0]);
        checkUser(connection, login);
        const QString program = registeredProgram(connection, login.program);
        const UserCompanies companies = companiesOfUser(connection, login.user);
        const std::optional<QString> rights = rightsOf(connection, login.user, program);
        // The requested company is kept if the user has it, otherwise the first one is taken. With
        // companies 3 and 7, a request for 7 gives 7 and a request for 5 gives 3. With no
        // companies the requested number stays.
        const int company =
            companies.codes.contains(login.company)
                ? login.company
                : (companies.codes.isEmpty() ? login.company : companies.codes.first());
        // Opened before rights are looked at, so a login without permissions also leaves a row and
        // gets a number.
        const int number = openSessionRow(connection, login, program, company);

        // A user without rights on the program is told so in the reply but
        // gets no session: the connection's token stays as it was.
        if (rights) {
            // Starts from the current session so that fields not set here, such as the connection
            // mode from setAppserver, carry over.
            Session session = context.session;
            session.user = login.user;
            session.program = program;
            session.company = company;
            session.number = number;
            session.companies = companies.codes;
            session.mayWrite = rightsAllowWriting(*rights);
            // logIn yields the token to use from now on, or nothing if the connection's session is
            // gone, which ends as an ordinary refusal.
            const std::optional<QString> token =
                context.server.sessions->logIn(context.token, session);
            if (!token)
                throw LoginFailure{QStringLiteral("La conexión con el servidor ha vencido")};
            context.newSessionToken = *token;
        }

        const ServerSettings &settings = context.server.settings;
        const QString refusal =
            rights ? QString()
                   : QStringLiteral("El usuario %1 no tiene permisos para el programa %2")
                         .arg(login.user, program);
        const DatabaseUrl &url = context.database.url();
        // The reply is positional, so the order of these elements is part of the protocol. Company
        // and rights share one element: company 3 with rights "CNS" is sent as "3CNS", and without
        // rights as "3".
        args[1] = arrayOf({
            engineOf(context.database),
            url.databaseName,
            url.serverName.isEmpty() ? rtl::computerName() : url.serverName,
            refusal,
            !rights.has_value(),
            false,
            !companies.codes.isEmpty(),
            companies.codesText(),
            companies.namesText(),
            serverVersion(),
            serverBuildDate(),
            QString::number(company) + rights.value_or(QString()),
            number,
            settings.dateFormat,
            qint16(settings.threads),
            settings.trace,
        });
        args[2] = QString();
        log::info(QStringLiteral("ProgramLogin: usuario %1, programa %2, sesión %3%4")
                      .arg(login.user, program)
                      .arg(number)
                      .arg(rights ? QString() : QStringLiteral(" (sin permisos)")));
        return rtl::Variant(0);
    } catch (const LoginFailure &failure) {
        log::warning(
            QStringLiteral("ProgramLogin rechazado (usuario %1): %2")
                .arg(login.user.isEmpty() ? QStringLiteral("?") : login.user, failure.message));
        // Cleared so that a refused login returns only the error text.
        args[1] = rtl::Variant();
        args[2] = failure.message;
        return rtl::Variant(1);
    }
}

} // namespace appserver
