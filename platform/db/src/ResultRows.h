#pragma once
// The rows of an executed statement, one after another, each stored into a
// record of a record store in the columns' types. On SQLite the values are
// read from the engine's own statement (texts stay UTF-8, numbers binary);
// on PostgreSQL from the libpq result that holds the current row (texts as
// the server sent them in UTF-8, numbers parsed once); the values no direct
// reading covers through QtSql's conversions.

#include "ResultColumns.h"

#include "db/RecordStore.h"

#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace db::detail
{

class ResultRows
{
public:
    // `query` has been executed; `defs` are the types the rows are stored
    // in, one per result column (`columns` tells CHAR columns).
    ResultRows(QSqlQuery &query, const FieldDefs &defs, const QList<ResultColumn> &columns);

    // Moves to the next row; false after the last. rtl::DatabaseError with
    // the engine's message when reading fails (a cancelled statement).
    bool next();
    // Stores the current row into `record` of `store` (columns as `defs`);
    // returns the bytes its values take, roughly.
    qint64 storeInto(RecordStore &store, RecordId record);

private:
    qint64 storeFromSqlite(RecordStore &store, RecordId record);
    qint64 storeFromPostgres(RecordStore &store, RecordId record);
    qint64 storeFromQt(RecordStore &store, RecordId record);

    QSqlQuery &m_query;
    const FieldDefs m_defs;
    std::vector<StorageClass> m_classes;
    std::vector<bool> m_trim; // CHAR columns: trailing blanks are padding
    sqlite3_stmt *m_sqlite = nullptr;
    bool m_postgres = false;
    bool m_started = false;
};

} // namespace db::detail
