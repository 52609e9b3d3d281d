#pragma once
// The session settings each database engine takes when the library's own
// connection opens.

#include <QString>
#include <QStringList>

// "MSSQL": row counts on and day-month-year dates; "ORA": the day/month/year
// date format; nothing for other engines. The driver in any case.
QStringList SentenciasDeSesion(const QString &pStDriver);
