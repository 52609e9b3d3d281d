// Document consecutive numbers read and advanced through a client data set of
// an in-process application server, on SQLite and on PostgreSQL.
#include "framework/UGnConsecutivos.h"

#include "EngineName.h"
#include "PgCluster.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include "rtl/DateTime.h"
#include "suitedb/Schema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace
{

rtl::DateTime fecha(int y, int m, int d)
{
    return rtl::DateTime::encodeDate(y, m, d);
}

// Company 1: document 10 takes no number; 20 a permanent one; 30 a yearly
// counter without maximum; 40 monthly counters, March at its maximum and
// April one above it; 50 a consecutive of unknown kind; 60 a consecutive that
// does not exist.
const char *const kEsquema[] = {
    "CREATE TABLE gn_docum (cod_empr SMALLINT NOT NULL, cod_docu SMALLINT NOT NULL, "
    "con_line CHAR(1) NOT NULL, cod_cons SMALLINT, PRIMARY KEY (cod_empr, cod_docu))",
    "CREATE TABLE gn_conse (cod_empr SMALLINT NOT NULL, cod_cons SMALLINT NOT NULL, "
    "num_cons INTEGER NOT NULL, per_cons CHAR(1) NOT NULL, PRIMARY KEY (cod_empr, cod_cons))",
    "CREATE TABLE gn_perco (cod_empr SMALLINT NOT NULL, cod_cons SMALLINT NOT NULL, "
    "ano_peri SMALLINT NOT NULL, mes_peri SMALLINT NOT NULL, num_cons INTEGER NOT NULL, "
    "max_cons INTEGER NOT NULL, PRIMARY KEY (cod_empr, cod_cons, ano_peri, mes_peri))",
    "INSERT INTO gn_docum VALUES (1, 10, 'N', NULL)",
    "INSERT INTO gn_docum VALUES (1, 20, 'S', 1)",
    "INSERT INTO gn_docum VALUES (1, 30, 'S', 2)",
    "INSERT INTO gn_docum VALUES (1, 40, 'S', 3)",
    "INSERT INTO gn_docum VALUES (1, 50, 'S', 4)",
    "INSERT INTO gn_docum VALUES (1, 60, 'S', 9)",
    "INSERT INTO gn_conse VALUES (1, 1, 41, 'P')",
    "INSERT INTO gn_conse VALUES (1, 2, 0, 'A')",
    "INSERT INTO gn_conse VALUES (1, 3, 0, 'M')",
    "INSERT INTO gn_conse VALUES (1, 4, 0, 'X')",
    "INSERT INTO gn_conse VALUES (2, 1, 500, 'P')",
    "INSERT INTO gn_perco VALUES (1, 2, 2024, 0, 7, 0)",
    "INSERT INTO gn_perco VALUES (1, 3, 2024, 3, 99, 99)",
    "INSERT INTO gn_perco VALUES (1, 3, 2024, 4, 100, 99)",
};

// Every test gets its own instance and a database loaded only with kEsquema, so a test may advance
// counters without changing what another one reads. The calls under test receive just CdsTemporal
// and reach the tables through server, provider, query and connection. The checks in valor, perco
// and conse go straight to the connection, so they still work when that chain is broken.
class Consecutivos : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        // Static because gtest builds a new fixture per test: it gives each PostgreSQL database a
        // name not used before in this run. SQLite tests raise it too, so the numbers may have
        // gaps.
        static int numero = 0;
        ++numero;
        if (GetParam() == suitedb::Dialect::Sqlite) {
            conexion.setDriverName(QStringLiteral("SQLITE"));
            conexion.setConnectionString(carpeta.filePath(QStringLiteral("suite.db")));
        } else {
            conexion.setDriverName(QStringLiteral("PG"));
            conexion.setConnectionString(PgCluster::instance().createDatabase(
                QStringLiteral("consecutivos_%1").arg(numero)));
        }
        conexion.open();
        for (const char *sentencia : kEsquema)
            conexion.execSql(QString::fromUtf8(sentencia));

        consulta.setConnection(&conexion);
        // No test looks at this result. Command text is allowed on the provider below, so the
        // client data set can send its own statements instead.
        consulta.setSqlText(QStringLiteral("select 1"));
        proveedor.setQuery(&consulta);
        proveedor.setAllowCommandText(true);
        // The registered name must equal the provider name given to CdsTemporal;
        // UnFalloDevuelveSuCodigo removes exactly this name to break the link.
        servidor.addProvider(QStringLiteral("DtsPTemporal"), &proveedor);
        CdsTemporal.setRemoteServer(&servidor);
        CdsTemporal.setProviderName(QStringLiteral("DtsPTemporal"));
    }

    // Returns the first column of the first row. A missing row or a failed statement gives -999, a
    // number no seeded counter holds, so it cannot pass for a counter at 0.
    int valor(const QString &sql)
    {
        QSqlQuery q(conexion.database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toInt() : -999;
    }
    // Reads company 1 only. Month 0 addresses a yearly counter: perco(2, 2024, 0) finds the row
    // seeded with 7.
    int perco(int cons, int ano, int mes)
    {
        return valor(QStringLiteral("select num_cons from gn_perco where cod_empr = 1 and "
                                    "cod_cons = %1 and ano_peri = %2 and mes_peri = %3")
                         .arg(cons)
                         .arg(ano)
                         .arg(mes));
    }
    int conse(int empresa, int cons)
    {
        return valor(QStringLiteral("select num_cons from gn_conse where cod_empr = %1 and "
                                    "cod_cons = %2")
                         .arg(empresa)
                         .arg(cons));
    }

    // Members are destroyed in reverse order, so the data set, server, provider and query go
    // before the connection they lead to, and the connection goes before the folder holding
    // suite.db.
    QTemporaryDir carpeta;
    db::Connection conexion;
    db::Query consulta;
    db::Provider proveedor;
    db::LocalAppServer servidor;
    db::ClientDataSet CdsTemporal;
};

TEST_P(Consecutivos, LeerPorClaseDeConsecutivo)
{
    struct Caso {
        qint16 empresa;
        int documento;
        rtl::DateTime fecha;
        int esperado;
    };
    // A result of 0 or more is the stored number itself, not the one after it. The kind picks the
    // row: document 30 leads to consecutive 2, kind 'A', so any 2024 date uses month 0. Document
    // 40 leads to kind 'M': March holds 99 with maximum 99 and is still readable, while April
    // holds 100, above 99, and gives -2. A maximum of 0 sets no limit.
    const Caso casos[] = {
        {1, 99, fecha(2024, 3, 15), -1}, // no such document
        {3, 20, fecha(2024, 3, 15), -1}, // nor for another company
        {1, 10, fecha(2024, 3, 15), 0},  // takes no number
        {1, 20, fecha(2024, 3, 15), 41}, // permanent
        {2, 20, fecha(2024, 3, 15), -1}, // company 2 has no document 20
        {1, 30, fecha(2024, 12, 31), 7}, // yearly, no maximum
        {1, 30, fecha(2025, 1, 1), -3},  // no counter for that year
        {1, 40, fecha(2024, 3, 31), 99}, // monthly, at its maximum
        {1, 40, fecha(2024, 4, 1), -2},  // monthly, one above its maximum
        {1, 40, fecha(2024, 5, 1), -3},  // no counter for that month
        {1, 50, fecha(2024, 3, 15), -3}, // unknown kind: no counter
        {1, 60, fecha(2024, 3, 15), -3}, // the consecutive does not exist
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(Leer_Consecutivo(CdsTemporal, c.empresa, c.documento, c.fecha), c.esperado)
            << "company " << c.empresa << " document " << c.documento;
        // Checked after each case, so the paths that end in a negative code must close it as well.
        EXPECT_FALSE(CdsTemporal.active()) << "the shared data set is left closed";
    }
}

// The steps share one database and build on each other, so their order matters.
TEST_P(Consecutivos, ActualizarAvanzaSoloElContadorDelPeriodo)
{
    EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, 20, fecha(2024, 3, 15)), 1);
    EXPECT_EQ(conse(1, 1), 42);
    EXPECT_EQ(conse(2, 1), 500) << "another company's consecutive of the same code";

    EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, 30, fecha(2024, 6, 1)), 1);
    EXPECT_EQ(perco(2, 2024, 0), 8) << "a counter without maximum advances";

    // A counter equal to its maximum still advances, from 99 to 100. Being above the maximum is
    // what marks the month as used up, hence the -2 read below.
    EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, 40, fecha(2024, 3, 2)), 1);
    EXPECT_EQ(perco(3, 2024, 3), 100);
    EXPECT_EQ(perco(3, 2024, 4), 100) << "the next month's counter is untouched";
    EXPECT_EQ(Leer_Consecutivo(CdsTemporal, 1, 40, fecha(2024, 3, 2)), -2)
        << "the last number of the month was used";

    // The result is 1 although nothing moved, so 1 does not prove that a counter advanced.
    EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, 40, fecha(2024, 4, 2)), 1);
    EXPECT_EQ(perco(3, 2024, 4), 100) << "a counter above its maximum stays";
    EXPECT_FALSE(CdsTemporal.active());
}

TEST_P(Consecutivos, ActualizarSinNadaQueAvanzar)
{
    struct Caso {
        int documento;
        int esperado;
    };
    const Caso casos[] = {
        {99, 0}, // no such document
        {10, 1}, // takes no number: nothing needed
        {50, 0}, // unknown kind
        {60, 0}, // the consecutive does not exist
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, c.documento, fecha(2024, 3, 15)),
                  c.esperado)
            << "document " << c.documento;
    // The row of unknown kind exists in gn_conse and must keep its 0.
    EXPECT_EQ(conse(1, 4), 0);
}

// With the provider gone, both calls report the failure through their result and let no exception
// out. Reading gives -1, the same code as for a missing document.
TEST_P(Consecutivos, UnFalloDevuelveSuCodigo)
{
    servidor.removeProvider(QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(Leer_Consecutivo(CdsTemporal, 1, 20, fecha(2024, 3, 15)), -1);
    EXPECT_EQ(Actualizar_Consecutivo(CdsTemporal, 1, 20, fecha(2024, 3, 15)), 0);
    EXPECT_EQ(conse(1, 1), 41);
}

INSTANTIATE_TEST_SUITE_P(Engines, Consecutivos,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
