/*
 * Turns the argument list into a CommandLine, or throws an exception that carries the problem and
 * the usage text. withConfigFile first splices the configuration file's options into the list, so
 * the parsers see a single sequence in which a later option overwrites an earlier one.
 * parseCommandLine then reads the options before the command, checks the database URL, and hands
 * the same Arguments cursor to the parser of that command, which consumes the rest. Checks that
 * involve two options wait until a loop has read everything, so the order in which options are
 * given does not matter.
 */
#include "CommandLine.h"

#include "ConfigFile.h"
#include "PgClientRole.h"

#include "rtl/Exception.h"

namespace appserver
{

namespace
{

// A cursor over the arguments that only moves forward. The parsers share it by reference, so each
// one starts where the previous one stopped.
class Arguments
{
public:
    explicit Arguments(const QStringList &arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_next >= m_arguments.size(); }
    // Needs atEnd to be false: it indexes the list without checking. Callers test first or go
    // through valueOf.
    QString take() { return m_arguments.at(m_next++); }
    // Gives an empty string at the end, so a test for a leading "--" is simply false there.
    QString peek() const { return atEnd() ? QString() : m_arguments.at(m_next); }
    QString valueOf(const QString &option)
    {
        if (atEnd())
            fail(QStringLiteral("falta el valor de %1").arg(option));
        // Takes the next argument whatever it looks like, so a value may itself begin with "--".
        return take();
    }
    int numberOf(const QString &option, int low, int high)
    {
        const QString text = valueOf(option);
        bool ok = false;
        // Parsed in 64 bits so that a number too large for int is still compared with the range.
        // For --threads (1 to 256), "300" and "3000000000" both fail on the range and "abc" fails
        // on ok; past the check the cast to int loses nothing.
        const qint64 value = text.toLongLong(&ok);
        // The user's text is substituted last, so a "%1" typed in it is not taken for a
        // placeholder by a later arg.
        if (!ok || value < low || value > high)
            fail(QStringLiteral("%1 espera un número de %2 a %3, no \"%4\"")
                     .arg(option)
                     .arg(low)
                     .arg(high)
                     .arg(text));
        return int(value);
    }
    // Static, so that code without a cursor, such as parseListen, can use it. It never returns,
    // which is why callers carry on without an else.
    [[noreturn]] static void fail(const QString &problem)
    {
        // Both texts go into one arg call, which replaces them in a single pass: a percent sign
        // inside the problem is left as it is.
        throw rtl::Exception(QStringLiteral("%1\n\n%2").arg(problem, usageText()));
    }

private:
    QStringList m_arguments;
    int m_next = 0;
};

void parseListen(const QString &text, ServerSettings &settings)
{
    // The last colon separates the port, because an IPv6 address has colons of its own. In
    // "[::1]:8080" it is at index 5, which gives port 8080 and host "[::1]", and the brackets are
    // removed below.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    // A colon at index 0 means there is no host, so ":8080" is refused, and so is "equipo:"
    // because an empty port does not parse. Port 0 is accepted.
    if (colon <= 0 || !ok || port < 0 || port > 65535)
        Arguments::fail(QStringLiteral("--listen espera EQUIPO:PUERTO, no \"%1\"").arg(text));
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    settings.listenHost = host;
    settings.listenPort = port;
}

void parseInit(Arguments &args, CommandLine &line)
{
    while (!args.atEnd()) {
        const QString option = args.take();
        if (option == QLatin1String("--demo"))
            line.init.demo = true;
        else if (option == QLatin1String("--rows"))
            line.init.movementRows = args.numberOf(option, 0, 2000000000);
        else if (option == QLatin1String("--password-stdin"))
            line.passwordFromStdin = true;
        else
            Arguments::fail(QStringLiteral("opción desconocida de init: %1").arg(option));
    }
    // A negative movementRows stands for --rows not given. Since 0 is a valid count, the test is
    // for zero or more. It runs after the loop, so --rows may come before --demo.
    if (line.init.movementRows >= 0 && !line.init.demo)
        Arguments::fail(QStringLiteral("--rows va con --demo"));
}

void parseUserAdd(Arguments &args, CommandLine &line)
{
    // The caller has already checked that an argument is left, which take needs.
    if (args.take() != QLatin1String("add"))
        Arguments::fail(QStringLiteral("user solo conoce add"));
    // An option in the code's place is reported as a missing code, not taken as a user named
    // "--name".
    if (args.atEnd() || args.peek().startsWith(QLatin1String("--")))
        Arguments::fail(QStringLiteral("falta el código del usuario"));
    UserAccount &user = line.user;
    user.code = args.take();
    bool typeGiven = false;
    while (!args.atEnd()) {
        const QString option = args.take();
        // Every option consumes its own value through valueOf or numberOf; a flag consumes
        // nothing. A new option must keep to this or the loop would read its value as the next
        // option.
        if (option == QLatin1String("--name"))
            user.name = args.valueOf(option);
        else if (option == QLatin1String("--company"))
            user.companies << args.numberOf(option, 0, 32767);
        else if (option == QLatin1String("--type")) {
            // Upper case is stored, so "c" and "C" give the same type. typeGiven records that the
            // option was seen, so the check below does not depend on what typeLetter holds by
            // default.
            user.typeLetter = args.valueOf(option).toUpper();
            typeGiven = true;
        } else if (option == QLatin1String("--rights"))
            user.rights = args.valueOf(option);
        else if (option == QLatin1String("--program"))
            user.program = args.valueOf(option);
        else if (option == QLatin1String("--mailbox"))
            user.mailbox = args.valueOf(option);
        else if (option == QLatin1String("--password-stdin"))
            line.passwordFromStdin = true;
        else if (option == QLatin1String("--mailbox-password-stdin"))
            line.mailboxPasswordFromStdin = true;
        else if (option == QLatin1String("--inactive"))
            user.active = false;
        else
            Arguments::fail(QStringLiteral("opción desconocida de user add: %1").arg(option));
    }
    // Companies accumulate with each --company, and at least one is needed.
    if (user.name.isEmpty() || user.companies.isEmpty() || !typeGiven)
        Arguments::fail(QStringLiteral("user add necesita --name, --company y --type"));
}

void parseCompany(Arguments &args, CommandLine &line)
{
    if (args.atEnd())
        Arguments::fail(QStringLiteral("company necesita add o list"));
    const QString action = args.take();
    // list sets its command and returns before the code and options of add are looked at; anything
    // after it is an error.
    if (action == QLatin1String("list")) {
        line.command = CommandLine::CompanyList;
        if (!args.atEnd())
            Arguments::fail(QStringLiteral("company list no lleva opciones"));
        return;
    }
    if (action != QLatin1String("add"))
        Arguments::fail(QStringLiteral("company solo conoce add y list"));
    line.command = CommandLine::CompanyAdd;
    if (args.atEnd() || args.peek().startsWith(QLatin1String("--")))
        Arguments::fail(QStringLiteral("falta el código de la empresa"));
    Company &company = line.company;
    // The code is positional, so "company add" is passed only as the name shown in the error. A
    // code such as "-5" gets past the "--" test above and is refused here by the range.
    company.code = args.numberOf(QStringLiteral("company add"), 1, 32767);
    while (!args.atEnd()) {
        const QString option = args.take();
        if (option == QLatin1String("--name"))
            company.name = args.valueOf(option);
        else if (option == QLatin1String("--initials"))
            company.initials = args.valueOf(option);
        else if (option == QLatin1String("--nit")) {
            // Parsed here and not with numberOf, whose limits are int, so larger numbers fit.
            // Digits only: "123-4" is refused.
            const QString text = args.valueOf(option);
            bool ok = false;
            company.nit = text.toLongLong(&ok);
            if (!ok)
                Arguments::fail(QStringLiteral("--nit espera un número, no \"%1\"").arg(text));
        } else
            Arguments::fail(QStringLiteral("opción desconocida de company add: %1").arg(option));
    }
    if (company.name.isEmpty())
        Arguments::fail(QStringLiteral("company add necesita --name"));
}

void parseServe(Arguments &args, CommandLine &line)
{
    // A reference into the result, so the options are written straight into line.settings.
    ServerSettings &settings = line.settings;
    // Options from the configuration file come through this same loop, so they meet the same
    // ranges and the same unknown-option error as those typed on the line.
    while (!args.atEnd()) {
        const QString option = args.take();
        if (option == QLatin1String("--listen"))
            parseListen(args.valueOf(option), settings);
        else if (option == QLatin1String("--tls-cert"))
            settings.tlsCertificate = args.valueOf(option);
        else if (option == QLatin1String("--tls-key"))
            settings.tlsKey = args.valueOf(option);
        else if (option == QLatin1String("--threads"))
            settings.threads = args.numberOf(option, 1, 256);
        else if (option == QLatin1String("--stream-threads"))
            settings.streamThreads = args.numberOf(option, 1, 4096);
        else if (option == QLatin1String("--date-format"))
            settings.dateFormat = args.valueOf(option);
        else if (option == QLatin1String("--trace"))
            settings.trace = true;
        else if (option == QLatin1String("--session-idle-minutes"))
            settings.sessionIdleMinutes = args.numberOf(option, 1, 100000);
        else if (option == QLatin1String("--host-session-minutes"))
            settings.hostSessionMinutes = args.numberOf(option, 1, 100000);
        else if (option == QLatin1String("--http-threads"))
            settings.httpThreads = args.numberOf(option, 4, 4096);
        else if (option == QLatin1String("--max-requests-per-peer"))
            settings.limits.requestsPerPeer = args.numberOf(option, 1, 100000);
        else if (option == QLatin1String("--max-connections-per-peer"))
            settings.limits.connectionsPerPeer = args.numberOf(option, 1, 100000);
        else if (option == QLatin1String("--stop-seconds"))
            settings.stopSeconds = args.numberOf(option, 0, 3600);
        else if (option == QLatin1String("--max-reply-mib"))
            settings.maxReplyMib = args.numberOf(option, 1, 1048576);
        else if (option == QLatin1String("--statement-timeout-seconds"))
            settings.client.statementTimeoutSeconds = args.numberOf(option, 1, 86400);
        else if (option == QLatin1String("--metrics-allow"))
            settings.metrics.allowedAddresses =
                args.valueOf(option).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (option == QLatin1String("--metrics-token-file"))
            settings.metrics.tokenFile = args.valueOf(option);
        else
            Arguments::fail(QStringLiteral("opción desconocida de serve: %1").arg(option));
    }
    // Checked once everything is read, so the file may give the certificate and the line the key.
    if (settings.tlsCertificate.isEmpty() != settings.tlsKey.isEmpty())
        Arguments::fail(QStringLiteral("--tls-cert y --tls-key van juntos"));
}

// --config FILE among the options before the command: the file's settings
// take its place, and its serve options go first after "serve", so that
// every option the line gives itself is read later and wins.
QStringList withConfigFile(const QStringList &arguments)
{
    // With a file that sets threads = 4, the arguments "--config F --db U serve --threads 8"
    // become the file's global options, then --db U, serve, --threads 4, --threads 8, and
    // parseServe ends with 8.
    QStringList expanded;
    ConfigArguments config;
    qsizetype i = 0;
    // Stops at the first argument without "--", which is the command. A --config after it is not
    // expanded and reaches that command's parser as an ordinary option.
    for (; i < arguments.size() && arguments.at(i).startsWith(QLatin1String("--")); ++i) {
        if (arguments.at(i) != QLatin1String("--config")) {
            // Every option before the command takes a value.
            expanded << arguments.mid(i, 2);
            // Skips the value, so that a value equal to a command or to "--config" is not mistaken
            // for one. If the value is missing, mid copies the option alone and valueOf reports it
            // later.
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size())
            Arguments::fail(QStringLiteral("falta el valor de --config"));
        config = readConfigFile(arguments.at(++i));
        // The file's options go in front of those already collected, so a --db given before
        // --config wins as well.
        expanded = config.global + expanded;
    }
    // False when there is no command. The index can even be one past the size, after a last option
    // without a value such as a lone --help.
    if (i < arguments.size()) {
        expanded << arguments.at(i);
        // Only serve takes the file's serve options; another command would refuse them as unknown.
        if (arguments.at(i) == QLatin1String("serve"))
            expanded << config.serve;
        expanded << arguments.mid(i + 1);
    }
    return expanded;
}

} // namespace

QString usageText()
{
    // Added by fail to every error. Nothing ties it to the parsers, so an option added to one of
    // them has to be written here too.
    return QStringLiteral(
        "Uso:\n"
        "  lurien-appserver --db URL [--key-file F] [--client-role ROL] init [--demo [--rows N]]\n"
        "      [--password-stdin]\n"
        "  lurien-appserver --db URL [--key-file F] user add CODIGO --name NOMBRE --company N\n"
        "      [--company N ...] --type C|D|A --rights LETRAS [--password-stdin]\n"
        "      [--program P] [--mailbox CORREO [--mailbox-password-stdin]] [--inactive]\n"
        "  lurien-appserver --db URL company add N --name NOMBRE [--nit NUMERO]\n"
        "      [--initials TEXTO]\n"
        "  lurien-appserver --db URL company list\n"
        "  lurien-appserver --db URL [--key-file F] [--client-role ROL] serve\n"
        "      [--listen EQUIPO:PUERTO] [--tls-cert F --tls-key F] [--threads N]\n"
        "      [--date-format TEXTO] [--trace] [--session-idle-minutes N]\n"
        "      [--host-session-minutes N] [--statement-timeout-seconds N]\n"
        "      [--http-threads N] [--max-requests-per-peer N] [--stop-seconds N]\n"
        "      [--max-reply-mib N] [--max-connections-per-peer N] [--stream-threads N]\n"
        "      [--metrics-allow DIRECCION[,DIRECCION...]] [--metrics-token-file F]\n"
        "  --config ARCHIVO antes de la orden lee las opciones de la sección [appserver]\n"
        "      del archivo (clave = valor, sin los guiones); las de la línea mandan.\n"
        "  lurien-appserver --help | --version\n"
        "URL: sqlite:RUTA o postgresql://usuario@equipo:puerto/base\n"
        "Las contraseñas se leen de la entrada estándar, una por línea.");
}

CommandLine parseCommandLine(const QStringList &givenArguments)
{
    const QStringList arguments = withConfigFile(givenArguments);
    Arguments args(arguments);
    CommandLine line;
    // Recognised only as the sole argument, and before the --db check, so help and version need no
    // database.
    if (arguments.size() == 1 && (arguments.first() == QLatin1String("--help") ||
                                  arguments.first() == QLatin1String("-h"))) {
        line.command = CommandLine::Help;
        return line;
    }
    if (arguments.size() == 1 && arguments.first() == QLatin1String("--version")) {
        line.command = CommandLine::Version;
        return line;
    }
    QString database;
    // Options that hold for every command, up to the first argument without "--". Each one takes a
    // value, which withConfigFile relies on when it skips pairs.
    while (!args.atEnd() && args.peek().startsWith(QLatin1String("--"))) {
        const QString option = args.take();
        if (option == QLatin1String("--db"))
            database = args.valueOf(option);
        else if (option == QLatin1String("--key-file"))
            line.settings.keyFile = args.valueOf(option);
        else if (option == QLatin1String("--client-role")) {
            line.settings.client.pgRole = args.valueOf(option);
            // Checked at once, so a bad role name stops the program here with the usage text and
            // never reaches the settings' users.
            if (!pgrole::isValidRoleName(line.settings.client.pgRole))
                Arguments::fail(QStringLiteral("--client-role espera un nombre en minúsculas, "
                                               "dígitos y \"_\", no \"%1\"")
                                    .arg(line.settings.client.pgRole));
        } else
            Arguments::fail(QStringLiteral("opción desconocida: %1").arg(option));
    }
    // An empty --db value counts as missing. This comes before the command is read, so a line
    // lacking both reports the database first.
    if (database.isEmpty())
        Arguments::fail(QStringLiteral("falta --db URL"));
    line.settings.database = parseDatabaseUrl(database);
    if (args.atEnd())
        Arguments::fail(QStringLiteral("falta la orden (init, company, user o serve)"));
    const QString command = args.take();
    if (command == QLatin1String("init")) {
        line.command = CommandLine::Init;
        parseInit(args, line);
    } else if (command == QLatin1String("user")) {
        line.command = CommandLine::UserAdd;
        // parseUserAdd takes its first argument without checking, so the check is made here.
        // parseCompany makes its own and also sets the command, because it covers two of them.
        if (args.atEnd())
            Arguments::fail(QStringLiteral("user necesita add"));
        parseUserAdd(args, line);
    } else if (command == QLatin1String("company")) {
        parseCompany(args, line);
    } else if (command == QLatin1String("serve")) {
        line.command = CommandLine::Serve;
        parseServe(args, line);
    } else {
        Arguments::fail(QStringLiteral("orden desconocida: %1").arg(command));
    }
    return line;
}

} // namespace appserver
