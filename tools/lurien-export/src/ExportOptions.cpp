/*
 * Turns the argument list of the batch export into an ExportOptions, or throws a RunnerError whose
 * text ends with the usage. parseExportOptions walks the arguments once, finds each name in a
 * table of flags or a table of value setters, and leaves the values that need checking to the
 * small converters above it. The required options and the either-or pairs are tested only after
 * the walk, so the order on the line does not matter. A request for help or the version returns
 * before that test.
 */
#include "ExportOptions.h"

#include "RunnerError.h"

#include <QHash>

#include <functional>

namespace exportcli
{

namespace
{

// Being [[noreturn]], it lets the converters below end on a call to it with no return value after
// it.
[[noreturn]] void refuse(const QString &problem)
{
    throw RunnerError(problem + QStringLiteral("\n\n") + usageText(), ExitRefused);
}

// The separator names the command line accepts and the character each stands for.
QString separatorFor(const QString &name)
{
    // The keys are in lower case because the lookup lowers the name first, so "TAB" and "Pipe" are
    // found too. The table is built once, at the first call.
    static const QHash<QString, QString> separators{
        {QStringLiteral(","), QStringLiteral(",")}, {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral(";"), QStringLiteral(";")}, {QStringLiteral("pipe"), QStringLiteral("|")},
        {QStringLiteral("|"), QStringLiteral("|")}, {QStringLiteral("."), QStringLiteral(".")},
    };
    const auto found = separators.constFind(name.toLower());
    if (found == separators.constEnd())
        refuse(QStringLiteral("--separator espera , tab ; pipe o ., no \"%1\"").arg(name));
    // refuse does not return, so the iterator points at an entry here.
    return *found;
}

// The name is taken in either letter case and kept in lower case: "UTF-8" is stored as "utf-8",
// while "utf8" is refused.
QByteArray codePageFor(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("windows-1252") || lower == QLatin1String("utf-8"))
        return lower.toLatin1();
    refuse(QStringLiteral("--encoding espera windows-1252 o utf-8, no \"%1\"").arg(name));
}

QDate dateFor(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Qt's ISO parser can take a date with more text behind it, such as 2024-03-01T08:00; the
    // length test holds the value to the ten characters of AAAA-MM-DD. A day that does not exist,
    // such as 2024-02-30, gives an invalid date and is refused as well.
    if (!date.isValid() || text.size() != 10)
        refuse(QStringLiteral("--date espera una fecha AAAA-MM-DD, no \"%1\"").arg(text));
    return date;
}

// A RunnerError from dateRuleFor is caught and raised again through refuse, so that its message is
// followed by the usage like the other problems of the line.
DateRule ruleFor(const QString &text)
{
    try {
        return dateRuleFor(text);
    } catch (const RunnerError &failure) {
        refuse(failure.message());
    }
}

// Exactly one of two options that say the same thing.
bool oneOf(const QString &first, bool firstGiven, const QString &second, bool secondGiven)
{
    // Both given is refused at once. Neither given returns false, and the caller then reports the
    // pair as missing under its joint name.
    if (firstGiven && secondGiven)
        refuse(QStringLiteral("%1 y %2 no van juntas").arg(first, second));
    return firstGiven || secondGiven;
}

} // namespace

// The upper limit is the largest qint16, so the cast at the end loses nothing: "32768" parses as
// an int but is refused. 0 is refused too, which leaves it free to mean in ExportOptions that no
// company was given.
qint16 companyFor(const QString &text)
{
    bool ok = false;
    const int company = text.toInt(&ok);
    if (!ok || company < 1 || company > 32767)
        refuse(QStringLiteral("--company espera un número de empresa de 1 a 32767, no \"%1\"")
                   .arg(text));
    return qint16(company);
}

ExportOptions parseExportOptions(const QStringList &arguments)
{
    ExportOptions options;
    using ValueSetter = std::function<void(const QString &)>;
    // The setters write through a reference to the local options, so this table must not outlive
    // the call. A converter that refuses throws out of its setter and through the loop, and no
    // half-filled options reach the caller.
    const QHash<QString, ValueSetter> valued{
        {QStringLiteral("--server"), [&](const QString &v) { options.server = v; }},
        {QStringLiteral("--user"), [&](const QString &v) { options.user = v; }},
        {QStringLiteral("--company"), [&](const QString &v) { options.company = companyFor(v); }},
        {QStringLiteral("--date"), [&](const QString &v) { options.date = dateFor(v); }},
        {QStringLiteral("--date-rule"), [&](const QString &v) { options.dateRule = ruleFor(v); }},
        {QStringLiteral("--out"), [&](const QString &v) { options.outPath = v; }},
        {QStringLiteral("--out-dir"), [&](const QString &v) { options.outDir = v; }},
        {QStringLiteral("--password-file"), [&](const QString &v) { options.passwordFile = v; }},
        {QStringLiteral("--separator"),
         [&](const QString &v) { options.separator = separatorFor(v); }},
        {QStringLiteral("--where"), [&](const QString &v) { options.where = v; }},
        {QStringLiteral("--encoding"),
         [&](const QString &v) { options.codePage = codePageFor(v); }},
        {QStringLiteral("--summary-json"), [&](const QString &v) { options.summaryJson = v; }},
    };
    // Each flag maps to the address of its bool, hence the double dereference where it is set.
    const QHash<QString, bool *> flags{
        {QStringLiteral("--password-stdin"), &options.passwordFromStdin},
        {QStringLiteral("--quiet"), &options.quiet},
        {QStringLiteral("--require-balance"), &options.requireBalance},
        {QStringLiteral("--dry-run"), &options.dryRun},
        {QStringLiteral("--again"), &options.again},
    };
    QStringList seen;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        // Only option names are compared, since a value is consumed together with its option and
        // is not added to seen. "--out x --out y" is refused rather than letting the last one win.
        if (seen.contains(option))
            refuse(QStringLiteral("%1 aparece más de una vez").arg(option));
        seen << option;
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            options.help = true;
        } else if (option == QLatin1String("--version")) {
            options.version = true;
        } else if (const auto flag = flags.constFind(option); flag != flags.constEnd()) {
            **flag = true;
        } else if (const auto setter = valued.constFind(option); setter != valued.constEnd()) {
            // The value is the next argument, whatever it looks like. With --company at index 2,
            // ++i reads the value at 3 and the loop's own step goes on at 4.
            if (i + 1 >= arguments.size())
                refuse(QStringLiteral("falta el valor de %1").arg(option));
            (*setter)(arguments.at(++i));
        } else {
            // A stray word without dashes ends here too: the line takes no positional arguments.
            refuse(QStringLiteral("opción desconocida: %1").arg(option));
        }
    }
    // This must come before the required options are checked, or "--help" alone would be refused.
    // A problem met during the walk, such as an unknown option, still refuses a line that asks for
    // help.
    if (options.help || options.version)
        return options;
    // Presence is judged by the stored value, so blank text counts as missing. The whole list is
    // built before it is checked, and oneOf can throw while that happens: a line without --server
    // but with both --out and --out-dir is refused for the pair, not for the server.
    const QList<std::pair<QString, bool>> required{
        {QStringLiteral("--server"), !options.server.trimmed().isEmpty()},
        {QStringLiteral("--user"), !options.user.trimmed().isEmpty()},
        {QStringLiteral("--password-stdin o --password-file"),
         oneOf(QStringLiteral("--password-stdin"), options.passwordFromStdin,
               QStringLiteral("--password-file"), !options.passwordFile.trimmed().isEmpty())},
        {QStringLiteral("--company"), options.company != 0},
        {QStringLiteral("--date o --date-rule"),
         oneOf(QStringLiteral("--date"), options.date.isValid(), QStringLiteral("--date-rule"),
               options.dateRule != DateRule::None)},
        {QStringLiteral("--out o --out-dir"),
         oneOf(QStringLiteral("--out"), !options.outPath.trimmed().isEmpty(),
               QStringLiteral("--out-dir"), !options.outDir.trimmed().isEmpty())},
    };
    // The first entry missing in the order of the list is the one named; the others show up on
    // later attempts.
    for (const auto &[name, given] : required)
        if (!given)
            refuse(QStringLiteral("falta %1").arg(name));
    return options;
}

// Nothing ties this text to the tables of parseExportOptions, so an option added there must be
// added here by hand. --config and the history and verify forms are described here but are not in
// those tables.
QString usageText()
{
    return QStringLiteral(
        "Uso:\n"
        "  lurien-export [--config ARCHIVO] --server EQUIPO[:PUERTO][,EQUIPO[:PUERTO]...]\n"
        "      --user CODIGO (--password-stdin | --password-file ARCHIVO) --company N\n"
        "      (--date AAAA-MM-DD | --date-rule first-of-month|first-of-previous-month)\n"
        "      (--out RUTA | --out-dir CARPETA) [--separator ,|tab|;|pipe|.] [--where TEXTO]\n"
        "      [--encoding windows-1252|utf-8] [--quiet] [--summary-json ARCHIVO]\n"
        "      [--require-balance] [--dry-run] [--again]\n"
        "  lurien-export history --server ... --user ... --company N [--date AAAA-MM-DD]\n"
        "      [--from AAAA-MM-DD --to AAAA-MM-DD] [--json]\n"
        "  lurien-export verify ARCHIVO --server ... --user ... [--company N]\n"
        "  lurien-export --help | --version\n"
        "La contraseña se lee de la primera línea de la entrada estándar o del archivo de\n"
        "--password-file, que solo su dueño puede leer (chmod 600).\n"
        "--config lee las opciones de la sección [export] del ARCHIVO (clave = valor, el\n"
        "nombre de la opción sin los guiones); las de la línea de órdenes prevalecen.\n"
        "--date-rule: el primer día del mes en curso o del anterior, por el reloj del equipo.\n"
        "--out-dir: escribe ZOrvalt<aaaammddhhnnss>.csv en la CARPETA y su resumen JSON al\n"
        "lado (ZOrvalt<aaaammddhhnnss>.json) salvo que --summary-json diga otro.\n"
        "--where añade un criterio de selección tras el de la empresa, entre paréntesis\n"
        "propios, de modo que solo restringe las filas, p. ej. \"AND VAL_TRAN > 1000\".\n"
        "Tras el mensaje final se muestran los totales de control (débitos, créditos,\n"
        "diferencia, filas sin naturaleza D ni C, totales por unidad de negocio y cuenta);\n"
        "--summary-json los escribe en ARCHIVO con el nombre, tamaño, líneas y SHA-256 del\n"
        "archivo. --require-balance: si débitos y créditos difieren, estado 1. --dry-run:\n"
        "hace todo el proceso pero no escribe ni cambia el archivo.\n"
        "Una RUTA como c:\\lurien\\dozu\\nm\\wrk\\x.csv queda bajo LURIEN_ROOT.\n"
        "Una fecha ya exportada (una corrida completa registrada en el servidor) no se\n"
        "exporta de nuevo sin --again; --dry-run nunca se niega.\n"
        "history lista las corridas registradas; verify busca la corrida que escribió el\n"
        "ARCHIVO por su SHA-256 (estado 0 si es una corrida completa, 1 si no).\n"
        "Estado de salida: 0 sin errores, 1 proceso terminado con errores, detenido, sin\n"
        "filas o sin cuadre (con --require-balance), 2 error de uso, conexión, inicio de\n"
        "sesión o permisos, 3 la fecha ya se exportó (sin --again).\n"
        "El movimiento llega en un flujo de paquetes de una sola consulta.\n"
        "Variables: LURIEN_EXPORT_AHEAD_KIB (KiB de filas recibidas que pueden esperar a\n"
        "escribirse, 16384).");
}

} // namespace exportcli
