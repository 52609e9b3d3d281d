/*
 * Gives tests three kinds of help: a logged-in connection to the server, direct SQL on its
 * database, and attachments that fail when read. Ejecutar and Consultar share EnBase, which opens
 * and closes the database around each statement, so they keep no state between calls.
 * AdjuntosQueFallan works through the global attachmentOpenerHook, which it replaces for as long
 * as the object lives.
 */
#include "NotasSupport.h"

#include "RemoteSession.h"
#include "TestDatabases.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <new>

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
    const testserver::LoginAnswer lLogin = testserver::programLogin(
        *lConexion, testserver::loginRequest(
                        testserver::hostSession(pServidor, pStUsuario, pStClave), pStUsuario, 1));
    // An EXPECT lets the function go on, so a refused login marks the test as failed but still
    // returns the connection.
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
    QVariant lResultado;
    {
        // The query must be destroyed before its connection is closed, hence the inner block; the
        // result is taken out into lResultado first.
        QSqlQuery lQuery(lBase);
        // Statements without values run as they are: PostgreSQL prepares
        // no schema statements (triggers and their functions).
        bool lBoHecho = false;
        if (pValores.isEmpty()) {
            lBoHecho = lQuery.exec(pStSql);
        } else {
            lQuery.prepare(pStSql);
            for (const QVariant &lValor : pValores)
                lQuery.addBindValue(lValor);
            lBoHecho = lQuery.exec();
        }
        if (lBoHecho)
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

// Returns the first column of the first row. No rows and a failed statement both give an invalid
// QVariant, but only the failure is reported to the test.
QVariant Consultar(testserver::ServerProcess &pServidor, const QString &pStSql,
                   const QVariantList &pValores)
{
    return EnBase(pServidor, pStSql, pValores,
                  [](QSqlQuery &pQuery) { return pQuery.next() ? pQuery.value(0) : QVariant(); });
}

namespace
{

// Claims a size and random access, so a size check made before reading can pass; the first
// readData then throws or returns -1 with an error text.
class DispositivoQueFalla : public QIODevice
{
public:
    DispositivoQueFalla(AdjuntosQueFallan::Falla pFalla, qint64 pInTamano)
        : m_falla(pFalla), m_tamano(pInTamano)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_tamano; }

protected:
    qint64 readData(char *, qint64) override
    {
        if (m_falla == AdjuntosQueFallan::Falla::SinMemoria)
            throw std::bad_alloc();
        setErrorString(QStringLiteral("Error de entrada/salida"));
        return -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    AdjuntosQueFallan::Falla m_falla;
    qint64 m_tamano;
};

} // namespace

AdjuntosQueFallan::AdjuntosQueFallan(Falla pFalla, qint64 pInTamano)
    : m_anterior(mail::attachmentOpenerHook)
{
    // The lambda keeps this, so the object must stay where it was built while the hook is in
    // place.
    mail::attachmentOpenerHook = [this, pFalla, pInTamano](const QString &pStRuta) {
        m_abiertos << pStRuta;
        return std::unique_ptr<QIODevice>(new DispositivoQueFalla(pFalla, pInTamano));
    };
}

// Nested objects must be destroyed in reverse order of creation, or a hook pointing to a dead
// object is put back.
AdjuntosQueFallan::~AdjuntosQueFallan()
{
    mail::attachmentOpenerHook = m_anterior;
}

} // namespace notastest
