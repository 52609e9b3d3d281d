// RegistrarExportacion: the record of one export run, kept in SV_EXPOR. The
// client gives the company, date, times, file and totals; the user, program
// and session come from the session and the moment of recording from the
// server's clock, so a client can record only its own runs, on its own
// companies, when its rights let it run the program, a bounded number a
// minute, and only figures that agree with each other. Client statements
// never reach SV_EXPOR.
#include "Operations.h"
#include "RunRecordChecks.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "rtl/Exception.h"

#include <QRegularExpression>

namespace appserver
{

namespace
{

// The request's elements, in this order.
enum Element {
    // The values are the positions in the request array, counted from 0, and the refusal messages
    // print them: "elemento 4" is the file name. A new element must go before ElementCount and be
    // sent in the same place by the client.
    Company,
    ProcessDate,
    Started,
    Finished,
    FileName,
    FileSha256,
    FileSize,
    Lines,
    RowsRead,
    RowsFailed,
    RowsWithoutNature,
    Debit,
    Credit,
    Difference,
    RunState,
    // Equals the number of elements above, 15, and is the exact size a request must have.
    ElementCount
};

// Each check below leaves through this exception; registrarExportacion catches it and returns its
// text to the client in args[1].
[[noreturn]] void refuse(const QString &problem)
{
    throw rtl::Exception(problem);
}

// Refuses empty text as well as text over maxLength, so the callers that parse the result never
// see an empty value. Nothing is trimmed: surrounding spaces count towards the length and stay in
// the value.
QString textAt(const rtl::Variant &request, Element position, qsizetype maxLength)
{
    const QString value = rtl::varToStr(element(request, position));
    if (value.isEmpty() || value.size() > maxLength)
        refuse(QStringLiteral("el elemento %1 está vacío o es demasiado largo").arg(position));
    return value;
}

// Zero is accepted, as for a run without failed rows.
qint64 countAt(const rtl::Variant &request, Element position)
{
    const qint64 value = element(request, position).toInt64();
    if (value < 0)
        refuse(QStringLiteral("el elemento %1 no puede ser negativo").arg(position));
    return value;
}

// An exact decimal text: "-12.5", "0", "1500".
QString amountAt(const rtl::Variant &request, Element position)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,40}(\\.[0-9]{1,40})?$"));
    // The limit of 48 characters covers sign, point and both parts together, so it is tighter than
    // the 40 digits the pattern allows on each side. The amount stays text all the way to the
    // INSERT, so no floating-point rounding touches it. ".5", "+5" and "1." are refused.
    const QString value = textAt(request, position, 48);
    if (!decimal.match(value).hasMatch())
        refuse(QStringLiteral("el importe \"%1\" no es un número decimal").arg(value));
    return value;
}

// Parses with Qt's ISO format, which accepts fractions of a second; the moment is turned into a
// UTC stamp only when the row is written.
QDateTime momentAt(const rtl::Variant &request, Element position)
{
    const QDateTime moment =
        QDateTime::fromString(textAt(request, position, 40), Qt::ISODateWithMs);
    if (!moment.isValid())
        refuse(QStringLiteral("el elemento %1 no es un momento ISO 8601").arg(position));
    return moment;
}

// How the run ended: "C" complete, "D" stopped on request, "A" the file
// could not take every line.
QString runStateAt(const rtl::Variant &request)
{
    const QString value = textAt(request, RunState, 1);
    if (value != u"C" && value != u"D" && value != u"A")
        refuse(QStringLiteral("el estado de la corrida \"%1\" no es C, D ni A").arg(value));
    return value;
}

} // namespace

// Answers 1 with an empty args[1] once the row is written, or 0 with the reason. The checks run
// from the session's rights and rate to the shape of the request, its single fields and finally
// their agreement, and the INSERT comes last, so a refused request writes no row.
rtl::Variant registrarExportacion(CallContext &context, QList<rtl::Variant> &args)
{
    const rtl::Variant request = args[0];
    try {
        if (!context.session.mayWrite)
            refuse(QStringLiteral("los derechos del usuario no le permiten ejecutar el programa"));
        // Asked after the rights check and before any field is read, so a request refused later
        // for its contents has already passed through admit.
        if (!context.server.runRecords.admit(context.session.number,
                                             QDateTime::currentDateTimeUtc()))
            refuse(QStringLiteral("demasiados registros en esta sesión; espere un minuto"));
        // Comes before the reads by position, which rely on all elements being there.
        if (elementCount(request) != ElementCount)
            refuse(QStringLiteral("la solicitud debe traer %1 elementos").arg(int(ElementCount)));
        const int company = element(request, Company).toInt();
        // The company comes from the client, so it must be one of the session's own; here 0 has no
        // special meaning.
        if (!context.session.companies.contains(company))
            refuse(QStringLiteral("la empresa %1 no es del usuario").arg(company));
        const QDate date = QDate::fromString(textAt(request, ProcessDate, 10), Qt::ISODate);
        if (!date.isValid())
            refuse(QStringLiteral("la fecha de proceso no es AAAA-MM-DD"));
        static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
        const QString hash = textAt(request, FileSha256, 64);
        if (!sha256.match(hash).hasMatch())
            refuse(QStringLiteral("el SHA-256 del archivo no son 64 cifras hexadecimales"));

        // Braced initialisers are evaluated from left to right, so with several bad fields the
        // client is told of the first in this order. The order must also match the members of
        // RunFigures.
        RunFigures run{date,
                       momentAt(request, Started),
                       momentAt(request, Finished),
                       textAt(request, FileName, 1024),
                       countAt(request, Lines),
                       countAt(request, RowsRead),
                       countAt(request, RowsFailed),
                       countAt(request, RowsWithoutNature),
                       amountAt(request, Debit),
                       amountAt(request, Credit),
                       amountAt(request, Difference)};
        // An empty text means the figures agree. The server's current UTC time is passed in, so
        // the run's times are not judged by the client's clock.
        const QString contradiction = contradictionIn(run, QDateTime::currentDateTimeUtc());
        if (!contradiction.isEmpty())
            refuse(contradiction);

        // The values follow the column list one for one, so a new column needs its name, its "?"
        // and its value in the same place. FileSize and RunState are first checked here, while the
        // list is being built, so a refusal of either still comes before the statement runs.
        sql::run(context.database.connection(),
                 QStringLiteral(
                     "INSERT INTO SV_EXPOR (RMT_SESI, COD_USUA, COD_PROG, COD_EMPR, FEC_PROC, "
                     "FEC_INIC, FEC_FINA, FEC_REGI, NOM_ARCH, TAM_ARCH, HAS_ARCH, NUM_LINE, "
                     "NUM_FILA, NUM_FALL, NUM_SNAT, TOT_DEBI, TOT_CRED, VAL_DIFE, EST_CORR) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {context.session.number, context.session.user, context.session.program, company,
                  date.toString(Qt::ISODate), sql::utcStamp(run.started),
                  sql::utcStamp(run.finished), sql::nowStamp(), run.fileName,
                  countAt(request, FileSize), hash, run.lines, run.rowsRead, run.rowsFailed,
                  run.rowsWithoutNature, run.debit, run.credit, run.difference,
                  runStateAt(request)});
        args[1] = QString();
        return rtl::Variant(1);
    } catch (const rtl::Exception &error) {
        // Only rtl::Exception becomes an answer with a logged warning; other exception types pass
        // on to the caller.
        log::warning(QStringLiteral("RegistrarExportacion rechazado (usuario %1): %2")
                         .arg(context.session.user, error.message()));
        args[1] = QStringLiteral("RegistrarExportacion: ") + error.message();
        return rtl::Variant(0);
    }
}

} // namespace appserver
