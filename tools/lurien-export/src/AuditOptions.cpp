/*
 * Turns the arguments of history or verify into an AuditOptions, or refuses them with the problem
 * and the usage text. One pass over the arguments fills the fields and rejects unknown, repeated
 * or incomplete options. The checks between options come after the loop, so the order in which the
 * options are given does not matter.
 */
#include "AuditOptions.h"

#include "ExportOptions.h"
#include "RunnerError.h"

namespace exportcli
{

namespace
{

[[noreturn]] void refuse(const QString &problem)
{
    throw RunnerError(problem + QStringLiteral("\n\n") + usageText(), ExitRefused);
}

QDate dateOf(const QString &option, const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Qt's ISO parser accepts text after the date, as in 2024-03-01T08:00; the length check
    // refuses everything but the ten characters of the date.
    if (!date.isValid() || text.size() != 10)
        refuse(QStringLiteral("%1 espera una fecha AAAA-MM-DD, no \"%2\"").arg(option, text));
    return date;
}

} // namespace

bool isAuditCommand(const QStringList &arguments)
{
    return !arguments.isEmpty() && (arguments.first() == QLatin1String("history") ||
                                    arguments.first() == QLatin1String("verify"));
}

AuditOptions parseAuditOptions(const QStringList &arguments)
{
    AuditOptions options;
    // Needs at least one argument, and whatever is not "history" becomes verify, so isAuditCommand
    // has to have accepted the list before.
    options.command = arguments.first() == QLatin1String("history") ? AuditOptions::History
                                                                    : AuditOptions::Verify;
    bool passwordFromStdin = false;
    QDate date;
    QStringList seen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        // An argument without two leading dashes is the file: verify takes one, a second is
        // refused, and history takes none.
        if (!option.startsWith(QLatin1String("--"))) {
            if (options.command != AuditOptions::Verify || !options.file.isEmpty())
                refuse(QStringLiteral("argumento de más: %1").arg(option));
            options.file = option;
            continue;
        }
        if (seen.contains(option))
            refuse(QStringLiteral("%1 aparece más de una vez").arg(option));
        seen << option;
        if (option == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
            continue;
        }
        // With verify, --json falls through to the check of the valued options and is refused as
        // unknown.
        if (option == QLatin1String("--json") && options.command == AuditOptions::History) {
            options.json = true;
            continue;
        }
        const bool valued =
            option == QLatin1String("--server") || option == QLatin1String("--user") ||
            option == QLatin1String("--password-file") || option == QLatin1String("--company") ||
            (options.command == AuditOptions::History &&
             (option == QLatin1String("--date") || option == QLatin1String("--from") ||
              option == QLatin1String("--to")));
        // After this check the last else of the chain below can only mean --to.
        if (!valued)
            refuse(QStringLiteral("opción desconocida: %1").arg(option));
        if (i + 1 >= arguments.size())
            refuse(QStringLiteral("falta el valor de %1").arg(option));
        // Advancing i here keeps the loop from reading the value as an option. The value is taken
        // as it stands, even if it begins with dashes.
        const QString value = arguments.at(++i);
        if (option == QLatin1String("--server"))
            options.server = value;
        else if (option == QLatin1String("--user"))
            options.user = value;
        else if (option == QLatin1String("--password-file"))
            options.passwordFile = value;
        else if (option == QLatin1String("--company"))
            options.company = companyFor(value);
        else if (option == QLatin1String("--date"))
            date = dateOf(option, value);
        else if (option == QLatin1String("--from"))
            options.from = dateOf(option, value);
        else
            options.to = dateOf(option, value);
    }
    if (options.server.trimmed().isEmpty())
        refuse(QStringLiteral("falta --server"));
    if (options.user.trimmed().isEmpty())
        refuse(QStringLiteral("falta --user"));
    if (passwordFromStdin && !options.passwordFile.isEmpty())
        refuse(QStringLiteral("--password-stdin y --password-file no van juntas"));
    if (!passwordFromStdin && options.passwordFile.isEmpty())
        refuse(QStringLiteral("falta --password-stdin o --password-file"));
    if (options.command == AuditOptions::Verify && options.file.isEmpty())
        refuse(QStringLiteral("falta el ARCHIVO que verify comprueba"));
    if (options.command == AuditOptions::History) {
        // Company 0, which verify takes as every company, is refused for history.
        if (options.company == 0)
            refuse(QStringLiteral("falta --company"));
        if (date.isValid() && (options.from.isValid() || options.to.isValid()))
            refuse(QStringLiteral("--date y --from/--to no van juntas"));
        // A single day becomes a range with equal ends: --date 2024-03-01 sets both from and to to
        // that day.
        if (date.isValid())
            options.from = options.to = date;
        // The order is checked only when both ends are given; a range with one end stays open on
        // the other side.
        if (options.from.isValid() && options.to.isValid() && options.from > options.to)
            refuse(QStringLiteral("--from es posterior a --to"));
    }
    return options;
}

} // namespace exportcli
