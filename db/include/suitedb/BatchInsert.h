#pragma once
// Fast bulk insertion: rows are collected and written with one prepared
// multi-row INSERT per batch, inside the caller's transaction.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;

namespace suitedb
{

class BatchInsert
{
public:
    // rtl::DatabaseError when the statement cannot be prepared.
    BatchInsert(QSqlDatabase &db, const QString &table, const QStringList &columns);
    ~BatchInsert();

    // One row, values in the order of the columns. Writes a batch when full.
    void add(const QVariantList &row);
    // Writes the rows collected so far.
    void flush();
    qint64 rowsWritten() const { return m_written; }

    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

private:
    QString statementFor(int rows) const;
    void write(QSqlQuery &query, int rows);

    QSqlDatabase &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerBatch;
    QSqlQuery m_full;
    QVariantList m_pending;
    qint64 m_written = 0;
};

} // namespace suitedb
