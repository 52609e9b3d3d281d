// The export data module's data sets on the real application server: the
// movement rows of a process date and the third party of a row, fetched with
// the statements and parameters of the data module's definition, and the
// export line built from what the server delivered.

#include "export/DOrvalt.h"
#include "export/UOrvalt.h"
#include "library/UGnLibre.h"

#include "RemoteSession.h"
#include "ServerProcess.h"
#include "TestDatabases.h"

#include "data/USClientDataSet.h"
#include "rtl/FormatSettings.h"
#include "wire/RemoteConnection.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QGroupBox>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

const QDate kFechaProceso(1999, 3, 31);
constexpr double kCodigoTercero = 987654321;

// Three movement rows of a date no demo row has, and the third party of one.
void PrepararMovimientos(testserver::ServerProcess &pServidor)
{
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    {
        QSqlQuery lQuery(lBase);
        lQuery.prepare(QStringLiteral("DELETE FROM NM_SAPMC WHERE FEC_PROC = ?"));
        lQuery.addBindValue(testdb::dateParameter(pServidor.dialect(), kFechaProceso));
        ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        ASSERT_TRUE(lQuery.exec(QStringLiteral("DELETE FROM GN_TERCE WHERE COD_EMPR = 1 AND "
                                               "COD_TERC = 987654321")));
        ASSERT_TRUE(lQuery.exec(QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, "
                                               "NOM_TERC, APE_TERC) VALUES (1, 987654321, "
                                               "'Ana', 'Paz')")));
        const struct {
            const char *uneg, *ccos, *cuen;
            double valor;
            const char *nat, *obs, *nit;
        } lFilas[] = {{"01", "123", "5105", 1500, "D", "Nomina marzo", "987654321"},
                      {"02", nullptr, "2380", 1234.5, "C", "Aportes", nullptr},
                      {"03", "77", "1105", 10, "X", "Ajuste", "NIT-1A"}};
        for (const auto &lFila : lFilas) {
            lQuery.prepare(QStringLiteral(
                "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, "
                "VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"));
            lQuery.addBindValue(testdb::dateParameter(pServidor.dialect(), kFechaProceso));
            for (const char *lTexto : {lFila.uneg, lFila.ccos, lFila.cuen})
                lQuery.addBindValue(lTexto ? QVariant(QString::fromUtf8(lTexto))
                                           : QVariant(QMetaType::fromType<QString>()));
            lQuery.addBindValue(lFila.valor);
            lQuery.addBindValue(QString::fromUtf8(lFila.nat));
            lQuery.addBindValue(QString::fromUtf8(lFila.obs));
            lQuery.addBindValue(lFila.nit ? QVariant(QString::fromUtf8(lFila.nit))
                                          : QVariant(QMetaType::fromType<QString>()));
            ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        }
    }
    testdb::close(lBase);
}

class DOrvaltServidorTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        m_guardados = rtl::formatSettings();
        rtl::formatSettings() = rtl::FormatSettings::spanish();
        testserver::ServerProcess &lServidor = testserver::sharedServer(GetParam());
        PrepararMovimientos(lServidor);
        m_conexion = testserver::loggedIn(lServidor);
        dtm.cdsOrvalt->setRemoteServer(m_conexion.get());
        dtm.CdsTerce->setRemoteServer(m_conexion.get());
    }
    void TearDown() override { rtl::formatSettings() = m_guardados; }

    void AbrirMovimientos()
    {
        dtm.cdsOrvalt->params()
            .paramByName(QStringLiteral("PDTFEC_PROC"))
            .setAsDate(rtl::DateTime::fromQDate(kFechaProceso));
        dtm.cdsOrvalt->open();
    }

    std::unique_ptr<wire::RemoteConnection> m_conexion;
    TDtmGnLibre lib;
    TDtmOrvalt dtm;
    TFrmOrvalt forma{&dtm};

private:
    rtl::FormatSettings m_guardados;
};

TEST_P(DOrvaltServidorTest, FetchesTheRowsOfTheProcessDateIntoItsFields)
{
    AbrirMovimientos();

    EXPECT_EQ(dtm.cdsOrvalt->recordCount(), 3);
    EXPECT_EQ(forma.findChild<QGroupBox *>(QStringLiteral("GrbDatos"))->title(),
              QStringLiteral("Nro. Reg(3)"));
    QStringList lCampos;
    for (const db::Field *lCampo : dtm.cdsOrvalt->fields())
        lCampos.append(lCampo->fieldName());
    EXPECT_EQ(
        lCampos,
        QString("COD_UNEG,COD_CCOS,COD_CUEN,VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC").split(u','));
    ASSERT_TRUE(dtm.cdsOrvalt->locate(QStringLiteral("COD_UNEG"), QStringLiteral("02")));
    EXPECT_TRUE(dtm.cdsOrvalt->fieldByName(QStringLiteral("NIT_TERC"))->isNull());
    EXPECT_EQ(dtm.cdsOrvalt->fieldByName(QStringLiteral("VAL_TRAN"))->asFloat(), 1234.5);

    dtm.cdsOrvalt->close();
    EXPECT_EQ(forma.findChild<QGroupBox *>(QStringLiteral("GrbDatos"))->title(),
              QStringLiteral("Nro. Reg(0)"));
}

TEST_P(DOrvaltServidorTest, LooksUpTheThirdPartyAndBuildsTheLine)
{
    AbrirMovimientos();
    ASSERT_TRUE(dtm.cdsOrvalt->locate(QStringLiteral("COD_UNEG"), QStringLiteral("01")));
    dtm.CdsTerce->params().paramByName(QStringLiteral("PSMCOD_EMPR")).setAsSmallInt(1);
    dtm.CdsTerce->params().paramByName(QStringLiteral("PFLCOD_TERC")).setAsFloat(kCodigoTercero);
    dtm.CdsTerce->open();
    ASSERT_EQ(dtm.CdsTerce->recordCount(), 1);

    EXPECT_EQ(dtm.generarlinea(QStringLiteral(";")),
              QStringLiteral("      ;1850;CO;010;000123;    5105;00000000;SPLT1003;0000;1500;0;"
                             "Nomina marzo                            ;Individual;987654321;"
                             "        ;Ana Paz;        "));

    // A code nobody has: the lookup comes back empty and so does the name.
    dtm.CdsTerce->close();
    dtm.CdsTerce->params().paramByName(QStringLiteral("PFLCOD_TERC")).setAsFloat(1);
    dtm.CdsTerce->open();
    EXPECT_TRUE(
        dtm.generarlinea(QStringLiteral(";")).endsWith(QStringLiteral("; ;              ")));
}

INSTANTIATE_TEST_SUITE_P(Orvalt, DOrvaltServidorTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testdb::dialectName);

} // namespace
