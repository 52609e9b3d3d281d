#pragma once
// Fast bulk insertion inside the caller's transaction, with each engine's own
// interface (Qt's binding costs far more than the insert itself): COPY on
// PostgreSQL, one prepared statement on SQLite. On PostgreSQL a connection
// takes one COPY at a time: flush one BatchInsert before adding rows to
// another of the same connection.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlDatabase;

namespace suitedb
{

class BatchInsert
{
public:
    // rtl::DatabaseError when the insertion cannot start.
    BatchInsert(QSqlDatabase &db, const QString &table, const QStringList &columns);
    ~BatchInsert(); // an unfinished PostgreSQL COPY is abandoned

    // One row, values in the order of the columns (dates and times as
    // SqlValues gives them). rtl::DatabaseError when the database refuses it
    // (on PostgreSQL at the latest by flush()).
    void add(const QVariantList &row);
    // Writes every row given so far.
    void flush();
    qint64 rowsWritten() const { return m_written; }

    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    class Writer;

private:
    QString m_table;
    int m_columns;
    std::unique_ptr<Writer> m_writer;
    qint64 m_written = 0;
};

} // namespace suitedb
