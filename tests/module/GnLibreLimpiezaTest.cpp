/*
 * Checks that the two clean-up methods of lib delete the rows of one session and leave the rest.
 * The deletions travel through conexion to the application server, while seeding and checking use
 * base, a direct connection to the same database. That server is shared between tests, so each
 * test starts by emptying and refilling the three tables, and a table renamed to provoke an error
 * has to get its name back. The checks compare the remaining keys, or their number, with the
 * seeded rows.
 */
#include "GnLibreLogSupport.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "rtl/Exception.h"

#include <QSqlQuery>

using namespace gnlibrelog;

namespace
{

// Deletions through a running application server on each engine: the
// session's rows go, the others stay.
class GnLibreLimpiezaTest : public GnLibreTest,
                            public ::testing::WithParamInterface<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        // The server comes first because base is opened on its database address, and Sembrar needs
        // base.
        testserver::ServerProcess &servidor = testserver::sharedServer(GetParam());
        conexion = testserver::loggedIn(servidor);
        base = testdb::openExisting(GetParam(), servidor.databaseUrl());
        Sembrar();
    }

    // Empties the tables before filling them, so it can be called again within a test. GN_DLOGE
    // gets five rows, two of them for the session to delete; GN_LOGPR and GN_RGPRO get two each,
    // one of them for that session.
    void Sembrar()
    {
        for (const char *tabla : {"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"})
            Ejecutar(base, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
        // Session 77 of ERRLOG with ZOrvalt, and rows of other sessions,
        // users and companies that must survive.
        for (const char *fila : {"1, 77, 'ERRLOG', 'ZOrvalt', 0", "1, 77, 'ERRLOG', 'ZOrvalt', 1",
                                 "1, 78, 'ERRLOG', 'ZOrvalt', 0", "1, 77, 'OTRO', 'ZOrvalt', 0",
                                 "2, 77, 'ERRLOG', 'ZOrvalt', 0"})
            Ejecutar(base, QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "
                                          "COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, "
                                          "FEC_PROC, TXT_ERRO) VALUES ('X', '2024-03-01', 'A', "
                                          "%1, '2024-03-01', 'error')")
                               .arg(QLatin1String(fila)));
        // One list of values serves both tables, as their columns stand in the same order and
        // differ only in the name of the session column.
        for (const char *fila : {"1, 77, 'ERRLOG', 'ZOrvalt'", "1, 78, 'ERRLOG', 'ZOrvalt'"}) {
            Ejecutar(base, QStringLiteral("INSERT INTO GN_LOGPR (COD_EMPR, RMT_LOGP, COD_USUA, "
                                          "COD_PROG) VALUES (%1)")
                               .arg(QLatin1String(fila)));
            Ejecutar(base, QStringLiteral("INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, "
                                          "COD_PROG) VALUES (%1)")
                               .arg(QLatin1String(fila)));
        }
    }

    // Runs even when a test has failed halfway, so the shared database does not stay without a
    // table. The result of exec is ignored, since renaming fails whenever the table was not set
    // aside, and it has to happen before base is closed.
    void TearDown() override
    {
        // A table a test renamed away comes back (no error when none was).
        for (const char *tabla : {"GN_DLOGE", "GN_LOGPR", "GN_RGPRO"})
            QSqlQuery(base).exec(
                QStringLiteral("ALTER TABLE %1_FUERA RENAME TO %1").arg(QLatin1String(tabla)));
        testdb::close(base);
        GnLibreTest::TearDown();
    }

    // Renaming makes the server's next statement on the table fail but keeps its rows, which are
    // there again once the name is restored.
    void Apartar(const char *pTabla)
    {
        Ejecutar(base,
                 QStringLiteral("ALTER TABLE %1 RENAME TO %1_FUERA").arg(QLatin1String(pTabla)));
    }

    // Gives the remaining rows as "company|session|user", such as "1|78|ERRLOG", sorted by those
    // three so the lists can be compared directly. RTRIM removes trailing blanks from the user
    // code. GN_RGPRO needs RMT_IPRO as its session column.
    QStringList Claves(const char *tabla, const char *sesion = "RMT_LOGP")
    {
        return Filas(base, QStringLiteral("SELECT COD_EMPR, %2, RTRIM(COD_USUA) FROM %1 "
                                          "ORDER BY 1, 2, 3")
                               .arg(QLatin1String(tabla), QLatin1String(sesion)));
    }

    std::unique_ptr<wire::RemoteConnection> conexion;
    QSqlDatabase base;
};

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreLimpiezaTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST_P(GnLibreLimpiezaTest, LogOfTheSessionIsDeletedWithCodesTrimmedAndWithoutCase)
{
    // Blanks around the codes and their lower case must not matter. Both detail rows of the
    // session go, leaving three of five; the survivors differ from it in user, session or company.
    lib.LimpiarLogErrores(conexion.get(), 1, 77, QStringLiteral(" errlog "),
                          QStringLiteral("zorvalt  "));
    EXPECT_EQ(Claves("GN_DLOGE"),
              (QStringList{QStringLiteral("1|77|OTRO"), QStringLiteral("1|78|ERRLOG"),
                           QStringLiteral("2|77|ERRLOG")}));
    EXPECT_EQ(Claves("GN_LOGPR"), QStringList{QStringLiteral("1|78|ERRLOG")});
}

TEST_P(GnLibreLimpiezaTest, ProcessRegistryOfTheSessionIsDeletedWithCodesAsGiven)
{
    // Codes are upper-cased by the statement but not trimmed.
    lib.LimpiarRegistroProc(conexion.get(), 1, 77, QStringLiteral(" errlog"),
                            QStringLiteral("ZOrvalt"));
    // The leading blank matches no user, so both rows remain and no error is raised.
    EXPECT_EQ(Claves("GN_RGPRO", "RMT_IPRO").size(), 2);

    lib.LimpiarRegistroProc(conexion.get(), 1, 77, QStringLiteral("errlog"),
                            QStringLiteral("zorvalt"));
    EXPECT_EQ(Claves("GN_RGPRO", "RMT_IPRO"), QStringList{QStringLiteral("1|78|ERRLOG")});
    // Clearing the process registry leaves the error log alone: all five detail rows are still
    // there.
    EXPECT_EQ(Claves("GN_DLOGE").size(), 5);
}

TEST_P(GnLibreLimpiezaTest, ServerFailuresStopTheOperationWithTheirMessage)
{
    struct CasoFallo {
        const char *tabla; // set aside, so that its statement fails on the server
        bool registro;     // LimpiarRegistroProc, else LimpiarLogErrores
        const char *prefijo;
        const char *intacta; // a table whose rows the failure leaves
        int filas;
    };
    // The row counts show the order of the deletions. If the detail fails, the log has not been
    // touched and keeps its 2 rows. If the log fails, the detail is already gone and stays so: 5 -
    // 2 = 3 rows.
    const CasoFallo casos[] = {
        {"GN_DLOGE", false, "Error al Borrar el Detalle del Log de Errores: ", "GN_LOGPR", 2},
        {"GN_LOGPR", false, "Error al Borrar el Log de Errores: ", "GN_DLOGE", 3},
        {"GN_RGPRO", true, "Error al Borrar el Registro del Proceso: ", "GN_LOGPR", 2},
    };
    for (const CasoFallo &caso : casos) {
        SCOPED_TRACE(caso.tabla);
        // Seeding comes before the table is set aside because it writes to all three tables, and
        // it also undoes what the case before deleted.
        Sembrar();
        Apartar(caso.tabla);
        try {
            if (caso.registro)
                lib.LimpiarRegistroProc(conexion.get(), 1, 77, QStringLiteral("ERRLOG"),
                                        QStringLiteral("ZOrvalt"));
            else
                lib.LimpiarLogErrores(conexion.get(), 1, 77, QStringLiteral("ERRLOG"),
                                      QStringLiteral("ZOrvalt"));
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception &error) {
            const QString prefijo = QString::fromUtf8(caso.prefijo);
            EXPECT_TRUE(error.message().startsWith(prefijo)) << s(error.message());
            // The prefix alone is not enough; the message must go on with the server's own text.
            EXPECT_GT(error.message().size(), prefijo.size()) << "the server's text is missing";
        }
        // The name is restored within the loop, since the next round seeds this table again.
        Ejecutar(
            base,
            QStringLiteral("ALTER TABLE %1_FUERA RENAME TO %1").arg(QLatin1String(caso.tabla)));
        EXPECT_EQ(Claves(caso.intacta).size(), caso.filas);
    }

    // Without a connected server nothing is deleted either.
    wire::RemoteConnection cerrada;
    EXPECT_THROW(lib.LimpiarRegistroProc(&cerrada, 1, 77, QStringLiteral("ERRLOG"),
                                         QStringLiteral("ZOrvalt")),
                 rtl::Exception);
    // Still the 2 rows seeded for the last case, whose own deletion failed too.
    EXPECT_EQ(Claves("GN_RGPRO", "RMT_IPRO").size(), 2);
}

} // namespace
