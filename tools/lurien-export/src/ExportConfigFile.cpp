/*
 * Expands --config FILE into ordinary command-line options. The keys of the file are checked and
 * turned into a flat list of options and values, those that the command line already settles are
 * dropped, and the rest go in front of the remaining arguments. Values other than those of the
 * switches are passed on unchecked, as text.
 */
#include "ExportConfigFile.h"

#include "RunnerError.h"

#include "rtl/IniFile.h"

#include <QFile>

namespace exportcli
{

namespace
{

const QString section = QStringLiteral("export");
const QString configOption = QStringLiteral("--config");

// withConfigFile also uses this list to tell which options are followed by a value, so a key
// belongs here exactly when its option takes one.
const QStringList valuedKeys = {
    QStringLiteral("server"),   QStringLiteral("user"),         QStringLiteral("company"),
    QStringLiteral("date"),     QStringLiteral("date-rule"),    QStringLiteral("out"),
    QStringLiteral("out-dir"),  QStringLiteral("separator"),    QStringLiteral("where"),
    QStringLiteral("encoding"), QStringLiteral("summary-json"), QStringLiteral("password-file"),
};
// Options without a value: the key's value says whether to give them.
const QStringList switchKeys = {QStringLiteral("quiet"), QStringLiteral("require-balance"),
                                QStringLiteral("dry-run")};

// Options that say the same thing two ways: the command line's one
// overrides the file's other.
const QList<QStringList> alternatives = {
    {QStringLiteral("--date"), QStringLiteral("--date-rule")},
    {QStringLiteral("--out"), QStringLiteral("--out-dir")},
    {QStringLiteral("--password-stdin"), QStringLiteral("--password-file")},
};

bool givenOnCommandLine(const QStringList &given, const QString &option)
{
    if (given.contains(option))
        return true;
    // A --date-rule from the file gives way to a --date on the command line, although the names
    // differ.
    for (const QStringList &group : alternatives)
        if (group.contains(option))
            for (const QString &other : group)
                if (given.contains(other))
                    return true;
    return false;
}

[[noreturn]] void refuse(const QString &problem)
{
    throw RunnerError(problem, ExitRefused);
}

bool isTrue(const QString &path, const QString &key, const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
        return false;
    // Any other word is refused, so a misspelt value does not silently count as false.
    refuse(QStringLiteral("%1: \"%2\" espera true o false, no \"%3\"").arg(path, key, value));
}

QStringList fileOptions(const QString &path)
{
    // Opened only to test that the file can be read; rtl::IniFile gets the path and reads it by
    // itself.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("No se puede leer el archivo de configuración %1").arg(path));
    probe.close();
    const rtl::IniFile file(path);
    if (!file.sectionExists(section))
        refuse(QStringLiteral("%1: falta la sección [%2]").arg(path, section));
    QStringList options;
    for (const QString &key : file.readSection(section)) {
        const QString name = key.trimmed().toLower();
        // Comment lines that hold an "=" (a setting left out).
        if (name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char(';')))
            continue;
        // The lookup uses the key as the section lists it; the trimmed, lower-case name serves
        // only for the comparisons.
        const QString value = file.readString(section, key);
        if (valuedKeys.contains(name))
            options << QStringLiteral("--") + name << value;
        else if (switchKeys.contains(name)) {
            // A false switch adds nothing, so it cannot cancel the same switch on the command
            // line.
            if (isTrue(path, key, value))
                options << QStringLiteral("--") + name;
        } else
            refuse(QStringLiteral("%1: clave desconocida \"%2\" en [%3]").arg(path, key, section));
    }
    return options;
}

} // namespace

QStringList withConfigFile(const QStringList &arguments)
{
    // Without --config the arguments are returned unchanged.
    const qsizetype at = arguments.indexOf(configOption);
    if (at < 0)
        return arguments;
    if (at + 1 >= arguments.size())
        refuse(QStringLiteral("falta el valor de %1").arg(configOption));
    if (arguments.lastIndexOf(configOption) != at)
        refuse(QStringLiteral("%1 aparece más de una vez").arg(configOption));
    QStringList given = arguments;
    // The path is removed before the option so that the index still holds: in --quiet --config F
    // --user A, at is 1, F goes from 2, then --config from 1, leaving --quiet --user A.
    const QString path = given.takeAt(at + 1);
    given.removeAt(at);

    // The file's options, but those the command line gives (or says another
    // way); a value is taken with its option.
    const QStringList fromFile = fileOptions(path);
    QStringList kept;
    for (qsizetype i = 0; i < fromFile.size(); ++i) {
        const QString &option = fromFile.at(i);
        // mid(2) drops the two dashes, as the list holds bare key names.
        const bool valued = valuedKeys.contains(option.mid(2));
        if (!givenOnCommandLine(given, option)) {
            kept << option;
            if (valued)
                kept << fromFile.at(i + 1);
        }
        // The value is skipped even when its option was dropped; otherwise the next turn would
        // take it for an option.
        if (valued)
            ++i;
    }
    return kept + given;
}

} // namespace exportcli
