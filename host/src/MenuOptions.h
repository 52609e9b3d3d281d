#pragma once
// The command line of lurien-menu.

#include <QString>
#include <QStringList>

#include <optional>

namespace host
{

struct MenuOptions {
    QString server; // application server: "", "host" or "host:port"
    QString user;   // login user; asked for when empty
    bool passwordFromStdin = false;
    QString companyAndType = QStringLiteral("1C"); // company number and user-type letter
    QString mode = QStringLiteral("DCOM");         // connection mode handed to the module
    QString params;                                // parameter text handed to the module
    QString program; // suite name of the program opened at the start ("ZOrvalt.dll"), or none
    bool quitAfterLoad = false; // load, embed and unload the module, then end
    QString helpText;           // set when the help was asked for: show it and end
    bool version = false;       // --version: show the version and end
};

// The options of `arguments` (program name first). Unknown options or a
// missing value give the parser's message in `error` and no options.
std::optional<MenuOptions> parseMenuOptions(const QStringList &arguments, QString &error);

// The command line asks only for a text (--help, -h, --version): the
// program answers it without a window system.
bool asksOnlyForText(int argc, const char *const *argv);

} // namespace host
