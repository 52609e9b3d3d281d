/*
 * Sets up a complete client-to-database chain before each test and gives short helpers to change
 * and read a quantity. Quantities can be read from the client's own copy or straight from the
 * table, so a test can tell whether an edit has reached the database.
 */
#pragma once
// A client data set reaching, through an in-process application server, a
// provider over a small SQLite table of items (id, qty >= 0, txt).

#include "LocalDatabases.h"

#include "db/ClientDataSet.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace dbtest
{

class ItemsServer : public testing::Test
{
protected:
    void SetUp() override
    {
        connection = dbtest::newDatabase(dbtest::Engine::Sqlite);
        connection->open();
        // The CHECK gives tests an update that the database itself refuses: any negative qty.
        dbtest::run(*connection, {"CREATE TABLE items (id INTEGER PRIMARY KEY, "
                                  "qty INTEGER CHECK (qty >= 0), txt VARCHAR(20))",
                                  "INSERT INTO items VALUES (1, 10, 'uno')",
                                  "INSERT INTO items VALUES (2, 20, 'dos')",
                                  "INSERT INTO items VALUES (3, 30, 'tres')"});
        query.setConnection(connection.get());
        query.setSql({"SELECT id, qty, txt FROM items ORDER BY id"});
        provider.setQuery(&query);
        provider.setUpdateMode(db::Provider::UpdateMode::WhereKeyOnly);
        server.addProvider(QStringLiteral("DtsItems"), &provider);
        cds.setObjectName(QStringLiteral("CdsItems"));
        cds.setRemoteServer(&server);
        cds.setProviderName(QStringLiteral("DtsItems"));
        cds.open();
        // Done after open() because the client declares no fields of its own; they exist only once
        // the data has arrived. WhereKeyOnly finds the row to update by its key, so id must be
        // flagged InKey.
        cds.fieldByName(QStringLiteral("ID"))
            ->setProviderFlags(db::ProviderFlag::InKey | db::ProviderFlag::InUpdate |
                               db::ProviderFlag::InWhere);
    }

    // A failed ASSERT leaves only this helper: with an unknown id nothing is changed and the
    // calling test carries on.
    void setQty(int id, int qty)
    {
        ASSERT_TRUE(cds.locate(QStringLiteral("id"), id));
        cds.edit();
        cds.fieldByName(QStringLiteral("qty"))->setAsInteger(qty);
        cds.post();
    }

    // An id without a row also gives 0, since an invalid QVariant converts to 0.
    int storedQty(int id)
    {
        return dbtest::scalar(*connection,
                              QStringLiteral("SELECT qty FROM items WHERE id = %1").arg(id))
            .toInt();
    }

    int localQty(int id)
    {
        return cds.lookup(QStringLiteral("id"), id, QStringLiteral("qty")).toInt();
    }

    // Members are destroyed in reverse order, so the client goes first and the connection last,
    // after everything that points to it.
    std::unique_ptr<db::Connection> connection;
    db::Query query;
    db::Provider provider;
    db::LocalAppServer server;
    db::ClientDataSet cds;
};

} // namespace dbtest
