#include "MenuOptions.h"

#include <QCommandLineParser>

namespace host
{

std::optional<MenuOptions> parseMenuOptions(const QStringList &arguments, QString &error)
{
    MenuOptions defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lurien - menú de programas"));
    // Qt's help and version options describe themselves in English.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Muestra esta ayuda."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Muestra la versión del programa."));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Servidor de aplicaciones (host[:puerto])."),
                                    QStringLiteral("host"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuario."),
                                  QStringLiteral("usuario"));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Lee la contraseña de la primera línea de la entrada estándar."));
    const QCommandLineOption company(
        QStringLiteral("company"),
        QStringLiteral("Empresa y tipo de usuario (por omisión %1).").arg(defaults.companyAndType),
        QStringLiteral("empresa"), defaults.companyAndType);
    const QCommandLineOption mode(
        QStringLiteral("mode"),
        QStringLiteral("Modo de conexión (por omisión %1).").arg(defaults.mode),
        QStringLiteral("modo"), defaults.mode);
    const QCommandLineOption params(QStringLiteral("params"),
                                    QStringLiteral("Parámetros del programa."),
                                    QStringLiteral("texto"));
    const QCommandLineOption program(
        QStringLiteral("program"), QStringLiteral("Programa que se abre al iniciar (ZOrvalt.dll)."),
        QStringLiteral("programa"));
    const QCommandLineOption quitAfterLoad(
        QStringLiteral("quit-after-load"),
        QStringLiteral("Carga el programa, lo muestra, lo descarga y termina."));
    parser.addOptions({help, version, server, user, passwordStdin, company, mode, params, program,
                       quitAfterLoad});

    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    MenuOptions options;
    if (parser.isSet(help)) {
        options.helpText = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.version = true;
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("Argumento desconocido: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    options.server = parser.value(server);
    options.user = parser.value(user);
    options.passwordFromStdin = parser.isSet(passwordStdin);
    options.companyAndType = parser.value(company);
    options.mode = parser.value(mode);
    options.params = parser.value(params);
    options.program = parser.value(program);
    options.quitAfterLoad = parser.isSet(quitAfterLoad);
    if (options.passwordFromStdin && options.user.isEmpty()) {
        error = QStringLiteral("--password-stdin necesita --user");
        return std::nullopt;
    }
    return options;
}

// Compares whole arguments and knows nothing of options that take a value: in `--user --help` it
// answers true although the parser reads --help as the user. A wrong answer costs little, because
// main() settles the matter from the parsed options and builds the QApplication then.
bool asksOnlyForText(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const QLatin1String argument(argv[i]);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
            argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return true;
    }
    return false;
}

} // namespace host
