/*
 * Gathers the command-line options, the logged-in session and facts about this workstation into
 * one array that ModuleLibrary::load() later reads by index.
 */
#include "EntryArgumentsFor.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/OsInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace host
{

namespace
{

// The menu's version and the date of its program file.
QString versionAndDate()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString date = rtl::dateToStr(rtl::DateTime::fromQDate(program.lastModified().date()));
    return QStringLiteral(LURIEN_MENU_VERSION ";") + date;
}

} // namespace

EntryArguments entryArgumentsFor(const MenuOptions &options, const wire::HostSession &session)
{
    // Position is the contract: the empty text holds the unused first place, and without it each
    // later text would reach the program one parameter early.
    return {QString(),
            options.mode,
            session.session,
            options.server,
            session.user,
            rtl::computerName() + u';' + rtl::osUserName(),
            options.companyAndType,
            options.params,
            versionAndDate()};
}

} // namespace host
