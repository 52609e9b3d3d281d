/*
 * Opens logged-in DCOM connections for tests and runs single SQL statements on the server's own
 * database. Ejecutar and Consultar both go through EnBase, which opens the existing database,
 * binds the values in order, executes, hands the query to a callback that extracts the result, and
 * closes the database again.
 */
#include "NotasSupport.h"

#include "RemoteSession.h"
#include "TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace notastest
{

std::unique_ptr<SDCOMConnection> Conectar(testserver::ServerProcess &pServidor,
                                          const QString &pStUsuario, const QString &pStClave)
{
    auto lConexion = std::make_unique<SDCOMConnection>();
    lConexion->setComputerName(pServidor.computerName());
    lConexion->setServerGuid(testserver::dcomClassId);
    lConexion->setServerName(testserver::dcomProgramId);
    lConexion->open();
    // A refused login is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value; the connection is still returned to the caller.
    const testserver::LoginAnswer lLogin = testserver::programLogin(
        *lConexion, testserver::loginRequest(
                        testserver::hostSession(pServidor, pStUsuario, pStClave), pStUsuario, 1));
    EXPECT_EQ(lLogin.status, 0) << lLogin.error.toStdString();
    return lConexion;
}

namespace
{

template <typename Lectura>
auto EnBase(testserver::ServerProcess &pServidor, const QString &pStSql,
            const QVariantList &pValores, Lectura pLectura)
{
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    // Lives outside the inner block so that it survives the query, which must be destroyed before
    // close() gets the database.
    QVariant lResultado;
    {
        QSqlQuery lQuery(lBase);
        lQuery.prepare(pStSql);
        for (const QVariant &lValor : pValores)
            lQuery.addBindValue(lValor);
        // On failure the result stays an invalid QVariant, the same value Consultar gives for no
        // rows; only the recorded test failure tells them apart.
        if (lQuery.exec())
            lResultado = pLectura(lQuery);
        else
            ADD_FAILURE() << pStSql.toStdString() << ": "
                          << lQuery.lastError().text().toStdString();
    }
    testdb::close(lBase);
    return lResultado;
}

} // namespace

void Ejecutar(testserver::ServerProcess &pServidor, const QString &pStSql,
              const QVariantList &pValores)
{
    EnBase(pServidor, pStSql, pValores, [](QSqlQuery &) { return QVariant(); });
}

QVariant Consultar(testserver::ServerProcess &pServidor, const QString &pStSql,
                   const QVariantList &pValores)
{
    return EnBase(pServidor, pStSql, pValores,
                  [](QSqlQuery &pQuery) { return pQuery.next() ? pQuery.value(0) : QVariant(); });
}

} // namespace notastest
