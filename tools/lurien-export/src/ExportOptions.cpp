#include "ExportOptions.h"

#include "RunnerError.h"

#include <QHash>

#include <functional>

namespace exportcli
{

namespace
{

[[noreturn]] void refuse(const QString &problem)
{
    throw RunnerError(problem + QStringLiteral("\n\n") + usageText(), ExitRefused);
}

// The separator names the command line accepts and the character each stands for.
QString separatorFor(const QString &name)
{
    static const QHash<QString, QString> separators{
        {QStringLiteral(","), QStringLiteral(",")}, {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral(";"), QStringLiteral(";")}, {QStringLiteral("pipe"), QStringLiteral("|")},
        {QStringLiteral("|"), QStringLiteral("|")}, {QStringLiteral("."), QStringLiteral(".")},
    };
    const auto found = separators.constFind(name.toLower());
    if (found == separators.constEnd())
        refuse(QStringLiteral("--separator espera , tab ; pipe o ., no \"%1\"").arg(name));
    return *found;
}

QByteArray codePageFor(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("windows-1252") || lower == QLatin1String("utf-8"))
        return lower.toLatin1();
    refuse(QStringLiteral("--encoding espera windows-1252 o utf-8, no \"%1\"").arg(name));
}

qint16 companyFor(const QString &text)
{
    bool ok = false;
    const int company = text.toInt(&ok);
    if (!ok || company < 1 || company > 32767)
        refuse(QStringLiteral("--company espera un número de empresa de 1 a 32767, no \"%1\"")
                   .arg(text));
    return qint16(company);
}

QDate dateFor(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || text.size() != 10)
        refuse(QStringLiteral("--date espera una fecha AAAA-MM-DD, no \"%1\"").arg(text));
    return date;
}

} // namespace

ExportOptions parseExportOptions(const QStringList &arguments)
{
    ExportOptions options;
    using ValueSetter = std::function<void(const QString &)>;
    const QHash<QString, ValueSetter> valued{
        {QStringLiteral("--server"), [&](const QString &v) { options.server = v; }},
        {QStringLiteral("--user"), [&](const QString &v) { options.user = v; }},
        {QStringLiteral("--company"), [&](const QString &v) { options.company = companyFor(v); }},
        {QStringLiteral("--date"), [&](const QString &v) { options.date = dateFor(v); }},
        {QStringLiteral("--out"), [&](const QString &v) { options.outPath = v; }},
        {QStringLiteral("--separator"),
         [&](const QString &v) { options.separator = separatorFor(v); }},
        {QStringLiteral("--where"), [&](const QString &v) { options.where = v; }},
        {QStringLiteral("--encoding"),
         [&](const QString &v) { options.codePage = codePageFor(v); }},
        {QStringLiteral("--summary-json"), [&](const QString &v) { options.summaryJson = v; }},
    };
    const QHash<QString, bool *> flags{
        {QStringLiteral("--password-stdin"), &options.passwordFromStdin},
        {QStringLiteral("--quiet"), &options.quiet},
        {QStringLiteral("--require-balance"), &options.requireBalance},
        {QStringLiteral("--dry-run"), &options.dryRun},
    };
    QStringList seen;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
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
            if (i + 1 >= arguments.size())
                refuse(QStringLiteral("falta el valor de %1").arg(option));
            (*setter)(arguments.at(++i));
        } else {
            refuse(QStringLiteral("opción desconocida: %1").arg(option));
        }
    }
    if (options.help || options.version)
        return options;
    const QList<std::pair<QString, bool>> required{
        {QStringLiteral("--server"), !options.server.trimmed().isEmpty()},
        {QStringLiteral("--user"), !options.user.trimmed().isEmpty()},
        {QStringLiteral("--password-stdin"), options.passwordFromStdin},
        {QStringLiteral("--company"), options.company != 0},
        {QStringLiteral("--date"), options.date.isValid()},
        {QStringLiteral("--out"), !options.outPath.trimmed().isEmpty()},
    };
    for (const auto &[name, given] : required)
        if (!given)
            refuse(QStringLiteral("falta %1").arg(name));
    return options;
}

QString usageText()
{
    return QStringLiteral(
        "Uso:\n"
        "  lurien-export --server EQUIPO[:PUERTO] --user CODIGO --password-stdin --company N\n"
        "      --date AAAA-MM-DD --out RUTA [--separator ,|tab|;|pipe|.] [--where TEXTO]\n"
        "      [--encoding windows-1252|utf-8] [--quiet] [--summary-json ARCHIVO]\n"
        "      [--require-balance] [--dry-run]\n"
        "  lurien-export --help | --version\n"
        "La contraseña se lee de la primera línea de la entrada estándar.\n"
        "--where añade un criterio de selección tras el de la empresa, entre paréntesis\n"
        "propios, de modo que solo restringe las filas, p. ej. \"AND VAL_TRAN > 1000\".\n"
        "Tras el mensaje final se muestran los totales de control (débitos, créditos,\n"
        "diferencia, filas sin naturaleza D ni C, totales por unidad de negocio y cuenta);\n"
        "--summary-json los escribe en ARCHIVO con el nombre, tamaño, líneas y SHA-256 del\n"
        "archivo. --require-balance: si débitos y créditos difieren, estado 1. --dry-run:\n"
        "hace todo el proceso pero no escribe ni cambia el archivo.\n"
        "Una RUTA como c:\\lurien\\dozu\\nm\\wrk\\x.csv queda bajo LURIEN_ROOT.\n"
        "Estado de salida: 0 sin errores, 1 proceso terminado con errores, detenido, sin\n"
        "filas o sin cuadre (con --require-balance), 2 error de uso, conexión, inicio de\n"
        "sesión o permisos.\n"
        "El movimiento llega en un flujo de paquetes de una sola consulta.\n"
        "Variables: LURIEN_EXPORT_PACKET_ROWS (en vez del flujo, consultas de ese número de\n"
        "filas; 0: una sola consulta entera), LURIEN_EXPORT_WORKERS (conexiones que traen\n"
        "esas consultas por adelantado, 6).");
}

} // namespace exportcli
