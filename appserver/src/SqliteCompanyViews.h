#pragma once
// SQLite: the company views of the connection that runs client statements.
// A temporary view named like every table with a company column stands in
// front of it (unqualified names reach the temporary schema first) and shows
// only the session's companies' rows, so that every read of a client
// statement sees only them, also the reads inside a statement that writes
// (INSERT ... SELECT, a subquery of an UPDATE or a DELETE, a CTE).
//
// Writes to a view reach its table through INSTEAD OF triggers. A trigger
// cannot write a table that a temporary object of the same name hides, so
// the triggers hand the row to a function that writes main.TABLE with
// statements of its own, where the table's temporary triggers check the
// company as for any write (SqliteConfinement.h). The function finds the
// row to change or delete by the table's primary key (by all its columns
// when it has none, one row a call), and counts the rows it writes, which the engine does
// not count for a statement on a view. A column a client INSERT leaves out
// or sets to null takes the column's default.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace appserver
{

class SqliteCompanyViews
{
public:
    // A table with a company column, and that column's name.
    struct CompanyTable {
        QByteArray name;
        QString companyColumn;
    };
    // Creates the views, their triggers and the function on `handle`, for
    // `tables`. rtl::DatabaseError when the engine refuses.
    SqliteCompanyViews(sqlite3 *handle, const QList<CompanyTable> &tables);
    ~SqliteCompanyViews();

    // Whether `table` (of schema main) stands behind a view.
    bool hidesTable(const char *table) const;
    // Whether `context` (the authorizer's trigger-or-view argument) is one of
    // the views' write triggers: the only place that may call the function.
    bool isWriteTrigger(const char *context) const;
    static bool isWriteFunction(const char *function);
    // While the function runs a statement of its own (the engine asks the
    // authorizer about it too).
    bool isWritingTable() const { return m_writingTable; }

    // Client writes through the views are allowed until the next call.
    void allowWrites(bool allowed);
    // The rows written through the views since the last call.
    int takeRowsWritten();

    SqliteCompanyViews(const SqliteCompanyViews &) = delete;
    SqliteCompanyViews &operator=(const SqliteCompanyViews &) = delete;

private:
    struct Table;
    static void writeRow(sqlite3_context *context, int count, sqlite3_value **values);
    void write(sqlite3_context *context, int count, sqlite3_value **values);

    sqlite3 *m_handle;
    std::vector<std::unique_ptr<Table>> m_tables;
    bool m_writesAllowed = false;
    bool m_writingTable = false;
    int m_rowsWritten = 0;
};

} // namespace appserver
