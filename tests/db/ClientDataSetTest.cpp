// Fetching, refreshing and running statements through a provider.

#include "ItemsServer.h"

#include "rtl/Exception.h"

namespace
{

using ClientDataSetFetch = dbtest::ItemsServer;

TEST_F(ClientDataSetFetch, RefreshReadsAgainAndStaysOnTheSamePosition)
{
    cds.setRecNo(2);
    // The change goes straight to the database, behind the data set's back, so only a refresh can
    // bring it in.
    connection->execSql(QStringLiteral("UPDATE items SET txt = 'DOS' WHERE id = 2"));
    cds.refresh();
    EXPECT_EQ(cds.recNo(), 2);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("txt"))->asString(), QStringLiteral("DOS"));
    // From here the data set holds a change not yet applied. A refresh would overwrite it, so it
    // must be refused, and the 12 must still be there afterwards.
    setQty(1, 12);
    try {
        cds.refresh();
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("CdsItems: Debe aplicar los cambios antes de refrescar los datos"));
    }
    EXPECT_EQ(localQty(1), 12);
}

TEST_F(ClientDataSetFetch, TheCommandTextAndParametersGoToTheProvider)
{
    // The statement comes from the client here, which the provider has to be told to accept.
    provider.setAllowCommandText(true);
    cds.close();
    cds.setCommandText(QStringLiteral("SELECT id, txt FROM items WHERE qty > :PIN_QTY"));
    cds.params().createParam(db::FieldType::Integer, QStringLiteral("PIN_QTY")).setAsInteger(15);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.fieldCount(), 2);
    cds.setCommandText(QStringLiteral("UPDATE items SET qty = 0 WHERE qty > :PIN_QTY"));
    // The parameter set for the query still holds 15 and serves the new statement too. It hits the
    // two rows the query found, row 3 among them, while row 1 with its 10 is left alone.
    EXPECT_EQ(cds.execute().rowsAffected, 2);
    EXPECT_EQ(storedQty(3), 0);
    EXPECT_EQ(storedQty(1), 10);
}

// A server whose engine binds output values: it answers with the rows it
// changed, the output parameter set and the input one changed too.
class OutputServer : public db::AppServer
{
public:
    db::DataPacket getRecords(const db::ProviderRequest &) override { return {}; }
    db::ExecuteResult execute(const db::ProviderRequest &request) override
    {
        // The answer starts as a copy of the parameters received, so the changes below do not
        // touch the request.
        db::ExecuteResult result{7, request.params};
        result.params.paramByName(QStringLiteral("PSALIDA")).setAsInteger(42);
        result.params.paramByName(QStringLiteral("PENTRADA")).setAsInteger(99);
        return result;
    }
    db::ApplyResult applyUpdates(const QString &, const db::DataPacket &, int) override
    {
        return {};
    }
};

TEST(ClientDataSetExecute, OutputValuesComeBackIntoTheParameters)
{
    OutputServer server;
    db::ClientDataSet cds;
    cds.setRemoteServer(&server);
    cds.setProviderName(QStringLiteral("DtsSalida"));
    cds.params().createParam(db::FieldType::Integer, QStringLiteral("PENTRADA")).setAsInteger(1);
    cds.params().createParam(db::FieldType::Integer, QStringLiteral("PSALIDA"),
                             db::ParamDirection::Output);
    const db::ExecuteResult result = cds.execute();
    EXPECT_EQ(result.rowsAffected, 7);
    EXPECT_EQ(cds.params().paramByName(QStringLiteral("PSALIDA")).asInteger(), 42);
    // Only the output parameter takes the server's value: the input one stays at 1 although the
    // answer said 99.
    EXPECT_EQ(cds.params().paramByName(QStringLiteral("PENTRADA")).asInteger(), 1);
}

TEST_F(ClientDataSetFetch, WithoutProviderThereIsNothingToOpenOrApply)
{
    db::ClientDataSet lone;
    lone.setObjectName(QStringLiteral("CdsSolo"));
    try {
        lone.open();
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("CdsSolo: Falta el proveedor de datos o el paquete de datos"));
    }
    EXPECT_FALSE(lone.active());
    EXPECT_THROW(lone.execute(), rtl::DatabaseError);
    // A packet handed over directly opens the data set without a provider, so it can be read and
    // edited.
    lone.setData(cds.data());
    lone.first();
    lone.edit();
    lone.fieldByName(QStringLiteral("qty"))->setAsInteger(1);
    lone.post();
    // Applying does need a provider. The failed attempt must not lose the edit, which still counts
    // as one pending change.
    EXPECT_THROW(lone.applyUpdates(-1), rtl::DatabaseError);
    EXPECT_EQ(lone.changeCount(), 1);
}

} // namespace
