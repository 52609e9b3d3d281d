/*
 * Turns the [appserver] section of an INI file into command-line arguments. Each key is looked up
 * in three fixed lists, which decide whether it becomes a global option, a serve option with a
 * value or a bare switch. A key in none of them stops the reading with an exception, so a misspelt
 * setting is reported instead of ignored.
 */
#include "ConfigFile.h"

#include "rtl/Exception.h"
#include "rtl/IniFile.h"

#include <QFile>

namespace appserver
{

namespace
{

const QString section = QStringLiteral("appserver");

const QStringList globalKeys = {QStringLiteral("db"), QStringLiteral("key-file"),
                                QStringLiteral("client-role")};
const QStringList serveKeys = {
    QStringLiteral("listen"),
    QStringLiteral("tls-cert"),
    QStringLiteral("tls-key"),
    QStringLiteral("threads"),
    QStringLiteral("stream-threads"),
    QStringLiteral("http-threads"),
    QStringLiteral("max-requests-per-peer"),
    QStringLiteral("max-connections-per-peer"),
    QStringLiteral("statement-timeout-seconds"),
    QStringLiteral("session-idle-minutes"),
    QStringLiteral("host-session-minutes"),
    QStringLiteral("date-format"),
    QStringLiteral("stop-seconds"),
    QStringLiteral("max-reply-mib"),
    QStringLiteral("metrics-allow"),
    QStringLiteral("metrics-token-file"),
};
// Options without a value: the key's value says whether to give them.
const QStringList switchKeys = {QStringLiteral("trace")};

// Any other text, "on" and an empty value included, counts as false.
bool isTrue(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
}

} // namespace

ConfigArguments readConfigFile(const QString &path)
{
    // Opened only to turn an unreadable file into an InOutError before IniFile is built on the
    // path.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw rtl::InOutError(
            QStringLiteral("No se puede leer el archivo de configuración %1").arg(path));
    probe.close();

    const rtl::IniFile file(path);
    ConfigArguments arguments;
    for (const QString &key : file.readSection(section)) {
        // The lists are matched in lower case, so "Listen = x" gives "--listen" "x"; the value is
        // still read with the key as the section returned it.
        const QString name = key.trimmed().toLower();
        // Comment lines that hold an "=" (a setting left out).
        if (name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char(';')))
            continue;
        const QString value = file.readString(section, key);
        const QString option = QStringLiteral("--") + name;
        if (globalKeys.contains(name))
            arguments.global << option << value;
        else if (serveKeys.contains(name))
            arguments.serve << option << value;
        else if (switchKeys.contains(name)) {
            // A false switch adds nothing: "trace = no" gives the same arguments as leaving the
            // key out.
            if (isTrue(value))
                arguments.serve << option;
        } else
            throw rtl::Exception(
                QStringLiteral("%1: clave desconocida \"%2\" en [%3]").arg(path, key, section));
    }
    return arguments;
}

} // namespace appserver
