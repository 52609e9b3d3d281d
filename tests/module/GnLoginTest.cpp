// The connection to the suite's server object as the process form and the
// batch runner make it, by connection mode, against the real server.

#include "framework/UGnLogin.h"

#include "data/USDCOMConnection.h"
#include "export/IdentidadServidores.h"

#include "EngineTest.h"
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "rtl/Exception.h"
#include "rtl/OsInfo.h"

#include <gtest/gtest.h>

namespace
{

// Runs each of its tests once per engine listed at the end.
class GnLoginTest : public testserver::EngineTest
{
protected:
    // The identities are assigned before ConectarServidor picks one by its mode. The plain test
    // below does not use this fixture and makes the call itself.
    void SetUp() override { AsignarIdentidadServidores(); }
};

TEST_P(GnLoginTest, DcomModeConnectsToTheNamedServerAndLogsIn)
{
    SDCOMConnection lConexion;
    ConectarServidor(lConexion, QStringLiteral("DCOM"), server().computerName());
    EXPECT_TRUE(lConexion.connected());
    EXPECT_EQ(lConexion.computerName(), server().computerName());
    EXPECT_EQ(lConexion.serverGuid(), testserver::dcomClassId);
    EXPECT_EQ(lConexion.serverName(), testserver::dcomProgramId);
    // These two belong to the other mode and stay empty in this one.
    EXPECT_TRUE(lConexion.ServerGUIDNet().isEmpty());
    EXPECT_TRUE(lConexion.PublicKeyToken().isEmpty());

    TSolicitudLogin lSolicitud;
    lSolicitud.SesionMenu = testserver::hostSession(server(), QStringLiteral("DEMOC"));
    lSolicitud.Usuario = QStringLiteral("DEMOC");
    lSolicitud.CodEmpr = 1;
    lSolicitud.Programa = QStringLiteral("ZOrvalt");
    lSolicitud.IP = rtl::ipv4Addresses().value(0);
    lSolicitud.TipoConexion = QStringLiteral("DCOM");
    const rtl::Variant lRespuesta = ProgramLogin(lConexion, lSolicitud);
    EXPECT_GT(lRespuesta.at(RespuestaLogin::Sesion).toInt(), 0);
    // Uses the connection that has just logged in; 0 is the expected result here, while the
    // session number must be above 0.
    EXPECT_EQ(AsignaEmpresa(lConexion, 1), 0);
}

TEST(GnLogin, TheOtherModeTakesTheOtherIdentityAndTheLocalMachine)
{
    AsignarIdentidadServidores();
    SDCOMConnection lConexion;
    // The local machine has no server on the default port here: the
    // connection fails after the identity was set.
    try {
        // Whether the connection succeeds is not checked, only the identity left behind. The
        // machine name passed here must not reach the connection, whose computer name stays empty.
        ConectarServidor(lConexion, QStringLiteral("NET"), QStringLiteral("servidor:8211"));
    } catch (const rtl::Exception &) {
    }
    EXPECT_TRUE(lConexion.computerName().isEmpty());
    EXPECT_EQ(lConexion.serverGuid(), testserver::netClassId);
    EXPECT_EQ(lConexion.serverName(), testserver::netProgramId);
    EXPECT_EQ(lConexion.ServerGUIDNet(), testserver::netClassId);
    EXPECT_EQ(lConexion.PublicKeyToken(), testserver::netPublicKeyToken);
}

// The test of the other mode takes no engine, so it runs once, outside this list.
INSTANTIATE_TEST_SUITE_P(Engines, GnLoginTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
