#pragma once
// A local database connection: the statements of the shared library and the
// server's providers run on it.
//
// Drivers, by the identifier statements test (driverId()):
//   "SQLITE"  connectionString is a file name, or ":memory:" for a private
//             in-memory database;
//   "PG"      connectionString is a libpq keyword/value string
//             ("host=127.0.0.1 port=5432 dbname=suite user=lurien");
//   "MSSQL", "ORA"  known names without a driver here: opening fails.
//
// Each Connection owns one QtSql connection under its own name. QtSql
// connections belong to the thread that opened them: using one from another
// thread raises rtl::DatabaseError instead of corrupting the driver's state.

#include "db/DbExport.h"
#include "db/Loadable.h"

#include "rtl/Exception.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QThread;

namespace db
{

class Params;

class LURIEN_DB_EXPORT Connection : public QObject, public Loadable
{
    Q_OBJECT
    Q_PROPERTY(QString driverName READ driverName WRITE setDriverName)
    Q_PROPERTY(QString connectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
    Q_PROPERTY(bool loginPrompt READ loginPrompt WRITE setLoginPrompt)
    Q_PROPERTY(bool connected READ isConnected WRITE setConnected)

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Any case; "SQLite", "PostgreSQL" and "QPSQL" are accepted for SQLITE and PG.
    QString driverName() const { return m_driverName; }
    void setDriverName(const QString &name);
    // The canonical identifier: "SQLITE", "PG", "MSSQL", "ORA", or the name
    // upper-cased when it is none of them.
    QString driverId() const;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);
    // Override the user and password of the connection string (PG).
    QString userName() const { return m_userName; }
    void setUserName(const QString &name);
    void setPassword(const QString &password);
    // Stored for definitions; there is no login dialog.
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }

    void open();  // rtl::DatabaseError with the driver's message on failure
    void close(); // rolls back an open transaction
    bool isConnected() const { return m_connected; }
    // While a definition loads, remembered and applied by loaded().
    void setConnected(bool connected);

    std::function<void(Connection &)> beforeConnect;
    std::function<void(Connection &)> afterConnect;
    std::function<void(Connection &)> beforeDisconnect;
    std::function<void(Connection &)> afterDisconnect;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement; :NAME placeholders take the values of params.
    // Returns the number of rows affected (-1 when the driver cannot tell).
    int execSql(const QString &sql);
    int execSql(const QString &sql, const Params &params);

    // The QtSql connection for queries on this connection; opens it if needed.
    QSqlDatabase database();
    QString connectionName() const { return m_connectionName; }
    // Raises rtl::DatabaseError unless connected and on the opening thread.
    void checkUsable() const;

signals:
    // Before the QtSql connection closes or goes away: statements prepared on
    // it must be released now.
    void closing();

protected:
    void loaded() override;

private:
    void openDriver();
    void endTransaction(bool keep);
    void checkThread() const;

    QString m_driverName;
    QString m_connectionString;
    QString m_userName;
    QString m_password;
    QString m_connectionName;
    QThread *m_thread = nullptr;
    bool m_loginPrompt = false;
    bool m_connected = false;
    bool m_streamedConnected = false;
    bool m_inTransaction = false;
};

} // namespace db
