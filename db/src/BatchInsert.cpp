/*
 * Collects rows in one flat list of values and sends them to the database as multi-row INSERT
 * statements. The constructor prepares the statement for a full batch, add() runs it each time the
 * list holds that many rows, and flush() prepares a shorter one for the remainder. The caller must
 * call flush() after the last add(), since destruction writes nothing.
 */
#include "suitedb/BatchInsert.h"

#include "suitedb/Schema.h"

#include "rtl/Exception.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>

namespace suitedb
{

namespace
{

// PostgreSQL gains most from long statements (fewer round trips); it accepts
// 65535 parameters per statement. SQLite runs in-process and Qt's binding cost
// grows with the square of a statement's parameters, so its batches are short.
constexpr int maxParameters = 30000;
constexpr int maxRowsPerBatch = 500;
constexpr int sqliteRowsPerBatch = 8;

int rowsPerBatch(const QSqlDatabase &db, qsizetype columns)
{
    if (dialectOf(db) == Dialect::Sqlite)
        return sqliteRowsPerBatch;
    // 12 columns would allow 30000 / 12 = 2500 rows, cut to 500; 100 columns give 300. The inner
    // max avoids a division by zero, and the lower bound keeps one row even for a very wide table.
    return std::clamp(maxParameters / int(std::max<qsizetype>(1, columns)), 1, maxRowsPerBatch);
}

} // namespace

BatchInsert::BatchInsert(QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns),
      m_rowsPerBatch(rowsPerBatch(db, columns.size())), m_full(db)
{
    if (!m_full.prepare(statementFor(m_rowsPerBatch)))
        throw rtl::DatabaseError(m_full.lastError().text());
    m_pending.reserve(m_rowsPerBatch * columns.size());
}

BatchInsert::~BatchInsert() = default;

QString BatchInsert::statementFor(int rows) const
{
    QString one = QStringLiteral("(");
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        one += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

void BatchInsert::add(const QVariantList &row)
{
    // The list has no row boundaries, so one row of the wrong length would shift the values of the
    // rows after it.
    if (row.size() != m_columns.size())
        throw rtl::DatabaseError(QStringLiteral("%1: %2 valores para %3 columnas")
                                     .arg(m_table)
                                     .arg(row.size())
                                     .arg(m_columns.size()));
    m_pending += row;
    if (m_pending.size() == m_rowsPerBatch * m_columns.size())
        write(m_full, m_rowsPerBatch);
}

void BatchInsert::flush()
{
    if (m_pending.isEmpty())
        return;
    const int rows = int(m_pending.size() / m_columns.size());
    QSqlQuery rest(m_db);
    if (!rest.prepare(statementFor(rows)))
        throw rtl::DatabaseError(rest.lastError().text());
    write(rest, rows);
}

void BatchInsert::write(QSqlQuery &query, int rows)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending.at(i));
    if (!query.exec())
        throw rtl::DatabaseError(query.lastError().text());
    // Reached only when exec() succeeded; after a failure the rows stay pending and are not
    // counted.
    m_written += rows;
    m_pending.clear();
}

} // namespace suitedb
