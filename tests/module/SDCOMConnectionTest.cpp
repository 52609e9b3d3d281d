// SDCOMConnection: the identifiers of the other mode kept in step with the
// class registry store, the composed connection-failure message, and the
// module's client data sets fetching and applying through the real server.
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace testserver;

namespace
{

// The two constants name one class of the registry store, and the connection derives each from the
// other: a known identifier brings its name and a known name its identifier. The tests without a
// server check that derivation and the failure message; the fixture further down connects with the
// pair to a real server. The identifier is in upper case because the getter's result is compared
// with it exactly.
const QString guidNet = QStringLiteral("{EAF46695-FA22-4612-BA90-F218CBD6FE59}");
const QString nameNet = QStringLiteral("ZOrvaltBD.ZOrvalt");

// The text of the failure of connecting, or "" when it connected.
QString connectFailure(SDCOMConnection &connection)
{
    // Only an rtl::Exception becomes text; an exception of another type leaves the helper and
    // fails the calling test.
    try {
        connection.setConnected(true);
        return QString();
    } catch (const rtl::Exception &error) {
        return error.message();
    }
}

TEST(SDCOMConnection, IdentifiersFollowTheClassRegistryStore)
{
    SDCOMConnection connection;
    EXPECT_EQ(connection.ServerGUIDNet(), "");
    // Lower case goes in and the upper-case constant comes out, so the identifier is normalised on
    // the way. The name was not set here and comes from the store.
    connection.SetServerGUIDNet(guidNet.toLower());
    EXPECT_EQ(connection.ServerGUIDNet(), guidNet);
    EXPECT_EQ(connection.ServerNameNet(), nameNet);

    connection.SetServerNameNet("ZOrvalt.ZOrvaltDmr");
    EXPECT_EQ(connection.ServerGUIDNet(), "{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}");
    // A name that the store lacks is kept, but it clears the identifier left by the previous name,
    // so the pair does not describe two classes.
    connection.SetServerNameNet("Desconocido.Objeto");
    EXPECT_EQ(connection.ServerGUIDNet(), ""); // all zeros
    EXPECT_EQ(connection.ServerNameNet(), "Desconocido.Objeto");

    // A class the store does not know leaves the program identifier alone.
    connection.SetServerGUIDNet("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(connection.ServerGUIDNet(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(connection.ServerNameNet(), "Desconocido.Objeto");
    // Only the last two groups set: reads as empty.
    connection.SetServerGUIDNet("{00000000-0000-0000-4444-555555555555}");
    EXPECT_EQ(connection.ServerGUIDNet(), "");
    connection.SetServerGUIDNet("");
    EXPECT_EQ(connection.ServerGUIDNet(), "");
    // Empty text clears the identifier, while text that is not a GUID raises.
    EXPECT_THROW(connection.SetServerGUIDNet("EAF46695-no-es-guid"), rtl::ConversionError);

    connection.SetPublicKeyToken("f41e0b2957cd6e08");
    EXPECT_EQ(connection.PublicKeyToken(), "f41e0b2957cd6e08");
    // property() finds the token by its name as a string, so the compiler would not notice a
    // renamed property.
    EXPECT_EQ(connection.property("PublicKeyToken").toString(), "f41e0b2957cd6e08");
}

TEST(SDCOMConnection, FailureMessageNamesTheComputerOrLocalMachine)
{
    // A name made of blanks counts as no name, while a given one is shown with its port.
    const struct {
        QString computer;
        QString shown;
    } cases[] = {
        {"", "ComputerName: LocalMachine"},
        {"  ", "ComputerName: LocalMachine"},
        {"127.0.0.1:1", "ComputerName: 127.0.0.1:1"},
    };
    for (const auto &c : cases) {
        SDCOMConnection connection;
        connection.setObjectName("DCOMCnction");
        connection.setComputerName(c.computer);
        // An object no server hosts, so that the attempt fails even where a
        // server listens on this machine's default port.
        connection.setServerName("Nadie.Nada");
        const QString message = connectFailure(connection);
        // The parts are separated by bare carriage returns, which is why a line feed anywhere is
        // refused below.
        const QString expected = "SDCOM DCOMCnction. Non successful connection Server!\r\r" +
                                 c.shown + "\rServer Name: Nadie.Nada\r\rError message:\r";
        EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
        EXPECT_GT(message.size(), expected.size()) << "the attempt's own message follows";
        EXPECT_FALSE(message.contains('\n'));
        EXPECT_FALSE(connection.connected());
    }
}

// Each test of this fixture runs once for each engine in the list at the end.
class SDCOMConnectionServerTest : public EngineTest
{
protected:
    // All identifiers are set before connecting, because changing one drops an open connection. It
    // can be called again after a test has changed the name: SetServerGUIDNet brings the matching
    // name back from the store.
    void connectNet(SDCOMConnection &connection)
    {
        connection.setObjectName("DCOMCnction");
        connection.setComputerName(server().computerName());
        connection.setServerGuid(guidNet);
        connection.setServerName(nameNet);
        connection.SetServerGUIDNet(guidNet);
        connection.SetPublicKeyToken("f41e0b2957cd6e08");
        connection.setConnected(true);
    }
};

TEST_P(SDCOMConnectionServerTest, SettingTheSameProgramIdentifierKeepsTheConnection)
{
    SDCOMConnection connection;
    connectNet(connection);
    ASSERT_TRUE(connection.connected());
    connection.SetServerNameNet(nameNet);
    EXPECT_TRUE(connection.connected());
    connection.SetServerNameNet("ZOrvalt.ZOrvaltDmr");
    EXPECT_FALSE(connection.connected());

    connectNet(connection);
    connection.beginLoading(); // values read from a stored definition do not disconnect
    connection.SetServerGUIDNet(guidNet);
    connection.SetServerNameNet("Otro.Nombre");
    EXPECT_TRUE(connection.connected());
    connection.endLoading();
    // Once loading has ended the setter disconnects again, although guidNet is also the last value
    // it was given.
    connection.SetServerGUIDNet(guidNet);
    EXPECT_FALSE(connection.connected());
}

TEST_P(SDCOMConnectionServerTest, ClientDataSetsFetchAndApplyThroughTheConnection)
{
    SDCOMConnection connection;
    connectNet(connection);
    rtl::Variant mode = QStringLiteral("NET"), computer = server().computerName();
    connection.call("Set_Appserver", {mode, computer});
    const LoginAnswer login =
        programLogin(connection, loginRequest(hostSession(server(), "DEMOA"), "DEMOA", 1));
    // Ends the test here, with the server's own error text, because the data sets below work in
    // this session.
    ASSERT_EQ(login.status, 0) << login.error.toStdString();

    SClientDataSet movement;
    movement.setObjectName("cdsOrvalt");
    movement.setRemoteServer(&connection);
    movement.setProviderName("DtsOrvalt");
    movement.SetSQL({"SELECT COD_UNEG,COD_CCOS,COD_CUEN,", "VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC ",
                     "FROM NM_SAPMC", "WHERE FEC_PROC = :PDTFEC_PROC"});
    const QDate today = QDate::currentDate();
    // The first day of the current month is asked for, so the count below needs movements on that
    // date in whatever month the test runs.
    movement.params()
        .createParam(db::FieldType::Date, "PDTFEC_PROC")
        .setValue(rtl::DateTime::encodeDate(today.year(), today.month(), 1));
    movement.open();
    EXPECT_GT(movement.recordCount(), 0);

    // Automatic apply: each post reaches the table at once.
    const QString form = "S" + QUuid::createUuid().toString(QUuid::Id128).left(19);
    SClientDataSet notes;
    notes.setObjectName("QryGnNotas");
    notes.setRemoteServer(&connection);
    notes.setProviderName("DtsPGnNotas");
    notes.SetSQL({"SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :PST_FOR_NOTA"});
    notes.params().createParam(db::FieldType::String, "PST_FOR_NOTA").setValue(form);
    notes.open();
    notes.append();
    notes.fieldByName("FOR_NOTA")->setAsString(form);
    notes.fieldByName("RMT_NOTA")->setAsInteger(1);
    notes.fieldByName("TEM_NOTA")->setAsString("Nota del servidor");
    notes.post();
    EXPECT_EQ(notes.changeCount(), 0);

    // A row the server refuses: the suite's raising handler reports the
    // database's message with the component's name in front.
    notes.onReconcileError = [&notes](db::DataSet &dataSet, db::ReconcileError &error,
                                      db::UpdateKind kind, db::ReconcileAction &action) {
        // This handler raises, so the refusal comes out of post() as the exception caught below.
        notes.LurienReconcileError(dataSet, error, kind, action);
    };
    notes.append();
    notes.fieldByName("FOR_NOTA")->setAsString(form);
    notes.fieldByName("RMT_NOTA")->setAsInteger(1); // the same key again
    notes.fieldByName("TEM_NOTA")->setAsString("Repetida");
    try {
        notes.post();
        FAIL() << "the duplicate key was accepted";
    } catch (const rtl::Exception &error) {
        EXPECT_TRUE(error.message().startsWith("QryGnNotas: ")) << error.message().toStdString();
    }
    // The refused row stays as a pending change instead of being lost.
    EXPECT_EQ(notes.changeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SDCOMConnectionServerTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
