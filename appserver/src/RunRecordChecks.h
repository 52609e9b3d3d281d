#pragma once
// Whether the figures of an export run's record (RegistrarExportacion) can
// all be true together: a record whose figures contradict each other says
// nothing trustworthy about the run, so the server does not keep it.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace appserver
{

struct RunFigures {
    QDate processDate;
    QDateTime started, finished;
    QString fileName;
    qint64 lines = 0, rowsRead = 0, rowsFailed = 0, rowsWithoutNature = 0;
    QString debit, credit, difference; // exact decimal texts ("-12.5")
};

// The first contradiction, as the refusal says it; empty when there is none.
// `now` is the server's clock: a run cannot end after it (beyond a day of
// clocks that disagree), nor a process date lie more than a year ahead.
QString contradictionIn(const RunFigures &run, const QDateTime &now);

// Whether `minuend` - `subtrahend` is exactly `difference` (texts that match
// -?digits(.digits)?, of any length).
bool isDecimalDifference(const QString &minuend, const QString &subtrahend,
                         const QString &difference);

} // namespace appserver
