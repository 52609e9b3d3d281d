// lurien-export: the export of the accounting movement without a window.
#include "AuditCommands.h"
#include "ExportConfigFile.h"
#include "ExportOptions.h"
#include "ExportRunner.h"
#include "PasswordInput.h"
#include "RunTargets.h"
#include "RunnerError.h"
#include "Summary.h"
#include "SummaryJson.h"
#include "SummaryPath.h"
#include "TerminalProgress.h"

#include "export/AvisoSeparador.h"

#include "rtl/VersionInfo.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

// The first interrupt or termination request stops the run before its next
// row, as the stop button does (the lines written stay and the file is moved
// into place); a second one ends the program at once. The handler only sets
// an atomic flag that the run polls; calls that the signal interrupts go on.
void onStopSignal(int)
{
    exportcli::TerminalProgress::requestStop();
}

void installStopSignals()
{
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The platform's start-up notes (a missing runtime folder and the like) are
// no news for a scheduler's log; later warnings still go to standard error.
void quietStartupMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void printTo(std::FILE *out, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

} // namespace

int main(int argc, char **argv)
{
    // The export core has no widgets: a core application, no display.
    const QtMessageHandler previousHandler = qInstallMessageHandler(quietStartupMessages);
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);

    exportcli::ExportOptions options;
    // The JSON summary of a run that ended before its export; a summary that
    // cannot be written is said on standard error.
    const auto summarizeFailure = [&options](const QString &message, exportcli::ExitStatus status) {
        // Never over the export file itself.
        if (options.summaryJson.isEmpty() || exportcli::summaryIsOutput(options))
            return;
        try {
            exportcli::writeFailureJson(options, message, status);
        } catch (const rtl::Exception &failure) {
            printTo(stderr, failure.message() + u'\n');
        }
    };
    try {
        if (exportcli::isAuditCommand(application.arguments().mid(1))) {
            const exportcli::AuditOptions auditOptions =
                exportcli::parseAuditOptions(application.arguments().mid(1));
            const exportcli::AuditOutcome audit = exportcli::runAudit(
                auditOptions, auditOptions.passwordFile.isEmpty()
                                  ? exportcli::readPassword()
                                  : exportcli::readPasswordFile(auditOptions.passwordFile));
            printTo(stdout, audit.text);
            return audit.status;
        }
        options = exportcli::parseExportOptions(
            exportcli::withConfigFile(application.arguments().mid(1)));
        if (options.help) {
            printTo(stdout, exportcli::usageText() + u'\n');
            return exportcli::ExitSuccess;
        }
        if (options.version) {
            printTo(stdout,
                    rtl::versionLine(reinterpret_cast<const void *>(&onStopSignal)) + u'\n');
            return exportcli::ExitSuccess;
        }
        // A scheduled run's date and files, from the start of the run on:
        // a run that fails leaves its summary where a good one would be.
        exportcli::resolveRunTargets(options, QDateTime::currentDateTime());
        exportcli::checkSummaryPath(options);
        if (const QString warning = AvisoSeparadorEnImportes(options.separator); !warning.isEmpty())
            printTo(stderr, QStringLiteral("Aviso: ") + warning + u'\n');
        const QString password = options.passwordFile.isEmpty()
                                     ? exportcli::readPassword()
                                     : exportcli::readPasswordFile(options.passwordFile);
        installStopSignals();
        const bool visible = !options.quiet && isatty(STDOUT_FILENO) == 1;
        const exportcli::ExportOutcome outcome =
            exportcli::runExport(options, password, [visible](exportcli::ProgressTally &tally) {
                return std::make_unique<exportcli::TerminalProgress>(stdout, visible, tally);
            });
        exportcli::writeSummary(outcome, [](const QString &piece) {
            std::fputs(piece.toLocal8Bit().constData(), stdout);
        });
        std::fflush(stdout);
        exportcli::ExitStatus status = outcome.status;
        if (options.requireBalance && !outcome.totals.Cuadra()) {
            printTo(stderr, exportcli::unbalancedText(outcome.totals) + u'\n');
            status = exportcli::ExitWithErrors;
        }
        if (!options.summaryJson.isEmpty()) {
            // A summary that cannot be written fails the run, said once: no
            // summary of the failure can be written where this one could not.
            try {
                exportcli::writeSummaryJson(options, outcome, status);
            } catch (const exportcli::RunnerError &failure) {
                printTo(stderr, failure.message() + u'\n');
                return std::max(status, failure.status());
            }
        }
        return status;
    } catch (const exportcli::RunnerError &failure) {
        printTo(stderr, failure.message() + u'\n');
        summarizeFailure(failure.message(), failure.status());
        return failure.status();
    } catch (const rtl::Exception &failure) {
        printTo(stderr, failure.message() + u'\n');
        summarizeFailure(failure.message(), exportcli::ExitRefused);
        return exportcli::ExitRefused;
    }
}
