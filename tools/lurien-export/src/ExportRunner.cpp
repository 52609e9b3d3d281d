#include "ExportRunner.h"

#include "CriterionGuard.h"
#include "ErrorGathering.h"
#include "ExportLogin.h"
#include "MovementPackets.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "export/DOrvalt.h"
#include "export/DOrvaltRuta.h"
#include "export/HistorialExportacion.h"
#include "library/UGnLibre.h"
#include "qbe/ZDBQBEConsulta.h"

#include "db/ClientDataSet.h"
#include "rtl/DateTime.h"

#include <malloc.h>

#include <memory>
#include <optional>

namespace exportcli
{

namespace
{

const QString kStPrograma = QStringLiteral("ZOrvalt");

// The data modules of the module, created in the entry's order and freed in
// the unload's: the export data module, then the shared process library.
struct DataModules {
    std::unique_ptr<TDtmOrvalt> orvalt = std::make_unique<TDtmOrvalt>();
    std::unique_ptr<TDtmGnLibre> library = std::make_unique<TDtmGnLibre>();
    ~DataModules()
    {
        orvalt.reset();
        library.reset();
    }
};

// Opens cdsOrvalt for the date as the form's selection button does: its
// statement already has a WHERE clause (tag 1), the company clause follows,
// then the criterion clause (" AND (...)", or empty).
void openMovement(SClientDataSet &cdsOrvalt, const ExportOptions &options, const QString &criterion)
{
    TConsultaQBE selection;
    selection.setDataset(&cdsOrvalt);
    selection.setTag(1);
    selection.Inicializar(false);
    selection.FCodEmpr = QString::number(options.company);
    const rtl::DateTime date = rtl::DateTime::fromQDate(options.date);
    selection.OnSetupParametros = [&cdsOrvalt, date] {
        cdsOrvalt.params().paramByName(QStringLiteral("PDTFEC_PROC")).setAsDate(date);
    };
    try {
        selection.Kquery(criterion);
    } catch (const rtl::Exception &failure) {
        throw RunnerError(failure.message(), ExitRefused);
    }
}

// A connection of the login's session that leaves it when freed.
class FetchConnection : public SDCOMConnection
{
public:
    ~FetchConnection() override { leaveSession(*this); }
};

// A date that a run exported before is exported again only when asked to;
// a dry run writes nothing and always goes on.
void refuseRepeat(SDCOMConnection &connection, const ExportOptions &options)
{
    if (options.dryRun || options.again)
        return;
    QList<TExportacionRegistrada> records;
    try {
        records = ConsultarExportaciones(connection, options.company, options.date, options.date);
    } catch (const rtl::Exception &failure) {
        throw RunnerError(failure.message(), ExitRefused);
    }
    if (const TExportacionRegistrada *previous = UltimaExportada(records)) {
        leaveSession(connection);
        throw RunnerError(TextoYaExportada(*previous) +
                              QStringLiteral(" Use --again para exportarla de nuevo."),
                          ExitExported);
    }
}

} // namespace

ExportOutcome runExport(const ExportOptions &options, const QString &password,
                        const BatchForm::ProgressFactory &progressFactory)
{
    const QString criterion = criterionClause(options.where);
    QString path;
    try {
        path = RutaArchivoExportacion(options.outPath);
    } catch (const rtl::Exception &failure) {
        throw RunnerError(failure.message(), ExitRefused);
    }

    SDCOMConnection connection;
    const ExportSession session =
        logIn(connection, options.server, options.user, password, options.company);
    refuseRepeat(connection, options);
    // The movement comes in packets, fetched ahead on connections of their own.
    PacketSettings packets = packetSettingsFromEnvironment();
    // A cut stream goes on once on every server of the list.
    packets.resumes = int(options.server.count(u',')) + 1;
    MovementPackets movement(connection, engineOf(session.engine), packets,
                             [session]() -> std::unique_ptr<db::AppServer> {
                                 auto fetcher = std::make_unique<FetchConnection>();
                                 joinSession(*fetcher, session);
                                 return fetcher;
                             });

    // The run's errors leave the shared library's list as they come.
    ErrorList errors;
    db::ClientDataSet *errorTable = nullptr;
    BatchForm form(options.company, [&](ProgressTally &tally) -> std::unique_ptr<IProgresoProceso> {
        return std::make_unique<ErrorGathering>(progressFactory(tally), *errorTable, errors);
    });
    DataModules modules;
    errorTable = modules.library->CdsRptErrores;
    TDtmOrvalt &orvalt = *modules.orvalt;
    orvalt.AsignarForma(&form);
    orvalt.AsignarCodigoPagina(options.codePage);
    orvalt.AsignarSimulacion(options.dryRun);
    // The server keeps the record of every file the run leaves.
    orvalt.AsignarRegistro(&connection);
    orvalt.cdsOrvalt->setRemoteServer(&movement);
    orvalt.CdsTerce->setRemoteServer(&connection);
    orvalt.AsignarPaquetes(&movement);
    // The names of the company's third parties come beside the movement.
    orvalt.AnticiparTerceros(options.company);

    openMovement(*orvalt.cdsOrvalt, options, criterion);
    if (movement.TotalDeFilas() == 0) {
        orvalt.cdsOrvalt->close();
        leaveSession(connection);
        throw RunnerError(QStringLiteral("No hay registros para procesar"), ExitWithErrors);
    }

    ExportOutcome outcome;
    outcome.path = path;
    outcome.dryRun = options.dryRun;
    std::optional<QString> failed;
    try {
        orvalt.procesar(options.outPath, options.separator);
    } catch (const rtl::Exception &failure) {
        failed = failure.message();
    }
    // The run's packets are freed by now, much of them in the arenas of the
    // threads that decoded and formatted them, where this thread cannot use
    // them again: their pages go back to the system before the error list
    // is gathered, so that the end of a long run does not add to its peak.
    malloc_trim(0);
    outcome.totals = orvalt.TotalesControl();
    outcome.run = orvalt.UltimaCorrida();
    outcome.finalMessage = form.finalMessage();
    outcome.lines = orvalt.LineasEscritas();
    takeErrors(*modules.library->CdsRptErrores, errors);
    outcome.errors = std::move(errors);
    if (failed)
        outcome.errors.append(*failed);
    outcome.progress = form.tally();
    outcome.caption = form.caption();
    outcome.errorsEnabled = form.errorsEnabled();
    outcome.complete = outcome.run.incompleta.isEmpty();
    if (!outcome.complete)
        outcome.status = ExitRefused; // the server was lost: the target is as it was
    else
        outcome.status =
            outcome.errors.isEmpty() && !outcome.progress.stopped ? ExitSuccess : ExitWithErrors;
    leaveSession(connection);
    return outcome;
}

} // namespace exportcli
