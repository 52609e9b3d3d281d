#pragma once
// Writes single row changes (insert, update, delete) to one table of a local
// connection, and groups the changes of one apply in a transaction with a
// savepoint per change, so that a failed change leaves no trace and the
// others stay. Queries with cached updates and providers both apply through it.

#include "db/ChangeLog.h"
#include "db/FieldDef.h"

#include "rtl/Exception.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace db
{
class Connection;
}

namespace db::detail
{

class PreparedStatement;

struct ColumnChange {
    QString name;
    FieldType type = FieldType::Unknown;
    ProviderFlags flags = defaultProviderFlags;
    bool generated = false; // the database gives the value: left out of inserts, read back
    bool changed = false;   // the update writes it
    QVariant oldValue;      // bindable values (SqlValues); null QVariant for SQL NULL
    QVariant newValue;
};

struct RowChange {
    UpdateKind kind = UpdateKind::Modify;
    QList<ColumnChange> columns;
};

// Which columns locate the row of an update or delete.
enum class WhereColumns {
    Key,     // the columns flagged InKey (all InWhere columns when none is)
    All,     // every InWhere column except long texts and blobs
    Changed, // the key columns and the changed ones
};

// A table or column name: letters, digits and "_", optionally "schema.table".
// Names never come from values; they are checked so that none can carry SQL.
bool isPlainIdentifier(const QString &name, bool allowSchema = false);

// The columns of a table and its primary key, upper-cased;
// rtl::DatabaseError "Table 'X' not found" when it has no columns.
struct TableColumns {
    QStringList names;
    QStringList primaryKey;
};
TableColumns tableColumns(Connection &connection, const QString &table);

class UpdateWriter
{
public:
    UpdateWriter(Connection &connection, const QString &table, WhereColumns where);
    ~UpdateWriter();

    // Writes the change; rtl::DatabaseError with the database's message, or
    // "Record not found or changed by another user" when an update or delete
    // finds no row (more than one row: "Update affects N records"). Returns
    // the values the database generated for an insert, by column index.
    QHash<int, QVariant> write(const RowChange &change);

private:
    QHash<int, QVariant> insert(const RowChange &change);
    void updateOrDelete(const RowChange &change);
    PreparedStatement &statement(const QString &sql);

    Connection &m_connection;
    QString m_table;
    WhereColumns m_where;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
};

// The transaction around one apply: begun unless the connection already has
// one; inside the caller's transaction a savepoint takes its place, and the
// caller's transaction decides whether the applied changes last.
class ApplyScope
{
public:
    explicit ApplyScope(Connection &connection);
    ~ApplyScope(); // rolls back what finish() did not settle

    // Runs `write` inside a savepoint; on rtl::DatabaseError the savepoint is
    // rolled back and the message returned (empty: success).
    template <class Write> QString attempt(Write &&write)
    {
        begin();
        try {
            write();
        } catch (const rtl::Exception &error) {
            rollbackStep();
            return error.message();
        }
        release();
        return {};
    }

    // keep: commit; otherwise everything of this apply is rolled back.
    void finish(bool keep);

private:
    void begin();
    void release();
    void rollbackStep();

    Connection &m_connection;
    bool m_ownsTransaction = false;
    bool m_finished = false;
};

} // namespace db::detail
