#pragma once
// The demo data set: two companies, users of the three types, third parties,
// movement rows for the first day of this month and the two months before,
// flags, countries and divisions. Deterministic for a given date.

#include <QDate>
#include <QList>
#include <QString>

class QSqlDatabase;

namespace suitedb
{

struct DemoOptions {
    QDate today = QDate::currentDate();
    // Movement rows to create; below 0 gives the small demo set (a few
    // hundred rows).
    qint64 movementRows = -1;
};

// A user of the demo set with the companies and rights it is given.
struct DemoUser {
    QString code;
    QString name;
    QString typeLetter; // "C", "D" or "A"
    QString rights;     // rights letters after the type letter
    QList<int> companies;
};

// The demo users (their GN_USUAR and GN_UEMPR rows are written by
// fillDemoData; credentials are the server's business).
QList<DemoUser> demoUsers();

// The three process dates of the demo movement, newest first.
QList<QDate> demoProcessDates(const QDate &today);

// Writes the demo rows into an empty schema, in one transaction.
// rtl::DatabaseError on failure (nothing is kept).
void fillDemoData(QSqlDatabase &db, const DemoOptions &options);

} // namespace suitedb
