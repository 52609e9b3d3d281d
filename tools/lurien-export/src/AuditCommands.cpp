/*
 * Answers the history and verify commands from the run records that the server keeps. Control runs
 * in a fixed order: the file is hashed for verify, the login opens the session, the records are
 * read, the session is left, and the text and exit status are then built from local data.
 */
#include "AuditCommands.h"

#include "ExportLogin.h"
#include "HistoryText.h"

#include "data/USDCOMConnection.h"
#include "export/RegistroExportacion.h"

#include <algorithm>

namespace exportcli
{

namespace
{

QList<TExportacionRegistrada> recordsOf(SDCOMConnection &connection, qint16 company,
                                        const AuditOptions &options, const QString &hash)
{
    try {
        return ConsultarExportaciones(connection, company, options.from, options.to, hash);
    } catch (const rtl::Exception &failure) {
        // runAudit's own leaveSession is skipped when this function throws, so the session ends
        // here first.
        leaveSession(connection);
        throw RunnerError(failure.message(), ExitRefused);
    }
}

} // namespace

AuditOutcome runAudit(const AuditOptions &options, const QString &password)
{
    QString hash;
    if (options.command == AuditOptions::Verify) {
        // Hashing comes before the login, so an unreadable file is refused without opening a
        // session.
        hash = Sha256DelArchivo(options.file);
        if (hash.isEmpty())
            throw RunnerError(QStringLiteral("No se pudo leer el archivo %1").arg(options.file),
                              ExitRefused);
    }
    SDCOMConnection connection;
    logIn(connection, options.server, options.user, password, options.company);
    // verify without --company looks in every company of the user.
    const QList<TExportacionRegistrada> records =
        recordsOf(connection, options.company, options, hash);
    leaveSession(connection);

    AuditOutcome outcome;
    if (options.command == AuditOptions::History) {
        outcome.text =
            options.json ? QString::fromUtf8(historyJson(records)) : historyText(records);
        return outcome;
    }
    outcome.text = verifyText(options.file, hash, records);
    // One record in state "C" is enough, whatever the others hold; an empty list gives false and
    // so ExitWithErrors.
    const bool complete =
        std::any_of(records.cbegin(), records.cend(),
                    [](const TExportacionRegistrada &record) { return record.estado == u"C"; });
    outcome.status = complete ? ExitSuccess : ExitWithErrors;
    return outcome;
}

} // namespace exportcli
