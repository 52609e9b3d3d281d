// The export data module's data sets on the real application server: the
// movement rows of a process date and the third party of a row, fetched with
// the statements and parameters of the data module's definition, and the
// export line built from what the server delivered.

#include "export/DOrvalt.h"
#include "export/DOrvaltTerceros.h"
#include "export/IPaquetesOrvalt.h"
#include "export/forms/UOrvalt.h"
#include "library/UGnLibre.h"
#include "qbe/UGNDLGSql.h"
#include "qbe/forms/ZDBQBE.h"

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

#include <optional>
#include <tuple>
#include <vector>

namespace
{

const QDate kFechaProceso(1999, 3, 31);
// The same code is written out in the SQL statements and in the first movement row below; a change
// here has to be made there too.
constexpr double kCodigoTercero = 987654321;

// Three movement rows of a date no demo row has, and the third party of one.
void PrepararMovimientos(testserver::ServerProcess &pServidor)
{
    // The connection is opened directly to the server's database, past the application server, so
    // the rows are there before any client asks for them.
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    {
        // The inner block destroys the query before the connection is closed, as Qt asks of
        // queries on a connection that is to be removed.
        QSqlQuery lQuery(lBase);
        // The server is shared between tests, so the rows of an earlier test are deleted first.
        // Without this the insertions would pile up and the record count of 3 would not hold.
        lQuery.prepare(QStringLiteral("DELETE FROM NM_SAPMC WHERE FEC_PROC = ?"));
        lQuery.addBindValue(testdb::dateParameter(pServidor.dialect(), kFechaProceso));
        ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        ASSERT_TRUE(lQuery.exec(QStringLiteral("DELETE FROM GN_TERCE WHERE COD_EMPR = 1 AND "
                                               "COD_TERC = 987654321")));
        ASSERT_TRUE(lQuery.exec(QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, "
                                               "NOM_TERC, APE_TERC) VALUES (1, 987654321, "
                                               "'Ana', 'Paz')")));
        // One row with a third party that exists, one with neither cost centre nor third party,
        // and one whose third party code is no number and whose nature is neither debit nor
        // credit.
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
            // A missing text is bound as a null of string type, so the database stores NULL rather
            // than an empty string and the driver still knows the type of the parameter.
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

// A source of rows that only answers the names fetched beside the movement:
// the packet given, for company 1, once; or a failed fetch.
class NombresAnticipados : public IPaquetesOrvalt
{
public:
    explicit NombresAnticipados(std::optional<db::DataPacket> pPaquete)
        : FPaquete(std::move(pPaquete))
    {
    }
    int TotalDeFilas() const override { return 0; }
    bool CargarSiguiente(SClientDataSet &) override { return false; }
    QList<std::optional<db::DataPacket>> TraerVarios(const QList<db::ProviderRequest> &) override
    {
        return {};
    }
    std::optional<std::vector<db::DataPacket>> TercerosAnticipados(qint16 pSmCodEmpr) override
    {
        // Counted before the answer is decided, so refused requests show in Pedidos as well.
        ++FInPedidos;
        // Another company, a second request and a failed fetch all get the same empty answer,
        // which leaves the caller to look the names up itself.
        if (pSmCodEmpr != 1 || FInPedidos > 1 || !FPaquete)
            return std::nullopt;
        return std::vector<db::DataPacket>{*FPaquete};
    }
    int Pedidos() const { return FInPedidos; }

private:
    std::optional<db::DataPacket> FPaquete;
    int FInPedidos = 0;
};

// Names as the whole company's fetch brings them.
db::DataPacket PaqueteDeNombres(const QList<std::tuple<double, QString, QString>> &pNombres)
{
    // The columns are filled by position further down, so their order here and the indexes 0 to 2
    // must agree.
    db::DataPacket lPaquete({db::FieldDef{QStringLiteral("COD_TERC"), db::FieldType::Float},
                             db::FieldDef{QStringLiteral("NOM_TERC"), db::FieldType::String, 40},
                             db::FieldDef{QStringLiteral("APE_TERC"), db::FieldType::String, 40}});
    for (const auto &[lFlCodigo, lStNombre, lStApellido] : pNombres) {
        const int lFila = lPaquete.appendRow();
        lPaquete.setValue(lFila, 0, lFlCodigo);
        lPaquete.setValue(lFila, 1, lStNombre);
        lPaquete.setValue(lFila, 2, lStApellido);
    }
    return lPaquete;
}

class DOrvaltServidorTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        // The format settings are global to the process. They are kept here and put back in
        // TearDown, so the decimal comma does not leak into other tests.
        m_guardados = rtl::formatSettings();
        rtl::formatSettings() = rtl::FormatSettings::spanish();
        testserver::ServerProcess &lServidor = testserver::sharedServer(GetParam());
        // The rows are written before the client logs in and the data sets are given its
        // connection.
        PrepararMovimientos(lServidor);
        m_conexion = testserver::loggedIn(lServidor);
        dtm.cdsOrvalt->setRemoteServer(m_conexion.get());
        dtm.CdsTerce->setRemoteServer(m_conexion.get());
    }
    void TearDown() override { rtl::formatSettings() = m_guardados; }

    void AbrirMovimientos()
    {
        // The parameter must be set before the data set is opened, because opening sends it with
        // the fetch.
        dtm.cdsOrvalt->params()
            .paramByName(QStringLiteral("PDTFEC_PROC"))
            .setAsDate(rtl::DateTime::fromQDate(kFechaProceso));
        dtm.cdsOrvalt->open();
    }

    // Declared before the data module, so it is destroyed after it: the data sets hold a bare
    // pointer to this connection.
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
    // The test never calls the form; the title follows the data set by itself, both on opening
    // and, further down, on closing.
    EXPECT_EQ(forma.findChild<QGroupBox *>(QStringLiteral("GrbDatos"))->title(),
              QStringLiteral("Nro. Reg(3)"));
    QStringList lCampos;
    for (const db::Field *lCampo : dtm.cdsOrvalt->fields())
        lCampos.append(lCampo->fieldName());
    // Order matters as well as names, since code that fills rows by position relies on it.
    EXPECT_EQ(
        lCampos,
        QString("COD_UNEG,COD_CCOS,COD_CUEN,VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC").split(u','));
    ASSERT_TRUE(dtm.cdsOrvalt->locate(QStringLiteral("COD_UNEG"), QStringLiteral("02")));
    // The null stored for this row must arrive as a null and not as an empty text, or the row
    // would seem to have a third party.
    EXPECT_TRUE(dtm.cdsOrvalt->fieldByName(QStringLiteral("NIT_TERC"))->isNull());
    EXPECT_EQ(dtm.cdsOrvalt->fieldByName(QStringLiteral("VAL_TRAN"))->asFloat(), 1234.5);

    dtm.cdsOrvalt->close();
    EXPECT_EQ(forma.findChild<QGroupBox *>(QStringLiteral("GrbDatos"))->title(),
              QStringLiteral("Nro. Reg(0)"));
}

TEST_P(DOrvaltServidorTest, LooksUpTheThirdPartyAndBuildsTheLine)
{
    AbrirMovimientos();
    // The line is built from the current row and from the open third party data set, so both must
    // be in place before generarlinea is called.
    ASSERT_TRUE(dtm.cdsOrvalt->locate(QStringLiteral("COD_UNEG"), QStringLiteral("01")));
    dtm.CdsTerce->params().paramByName(QStringLiteral("PSMCOD_EMPR")).setAsSmallInt(1);
    dtm.CdsTerce->params().paramByName(QStringLiteral("PFLCOD_TERC")).setAsFloat(kCodigoTercero);
    dtm.CdsTerce->open();
    ASSERT_EQ(dtm.CdsTerce->recordCount(), 1);

    // The cost centre "123" is filled with zeros to "000123", the account "5105" is aligned to the
    // right in eight characters, and the remark is padded with blanks. The name joins "Ana" and
    // "Paz" from the lookup.
    EXPECT_EQ(dtm.generarlinea(QStringLiteral(";")),
              QStringLiteral("      ;1850;CO;010;000123;    5105;00000000;SPLT1003;0000;1500;0;"
                             "Nomina marzo                            ;Individual;987654321;"
                             "        ;Ana Paz;        "));

    // A code nobody has: the lookup comes back empty and so does the name.
    dtm.CdsTerce->close();
    // Only the code changes; the company parameter keeps the 1 set above. With no row found, the
    // name shrinks to the single blank that would stand between first and last name.
    dtm.CdsTerce->params().paramByName(QStringLiteral("PFLCOD_TERC")).setAsFloat(1);
    dtm.CdsTerce->open();
    EXPECT_TRUE(
        dtm.generarlinea(QStringLiteral(";")).endsWith(QStringLiteral("; ;              ")));
}

// The form's selection button on the movement: a criterion with OR, in a
// row of the dialog, reads only rows of the process date and the company
// (tag 1, company clause, then the criterion), never company 2's row of the
// same date nor company 1's rows of other dates.
TEST_P(DOrvaltServidorTest, TheSelectionWithAnOrReadsOnlyTheDatesRowsOfTheCompany)
{
    {
        QSqlDatabase lBase =
            testdb::openExisting(GetParam(), testserver::sharedServer(GetParam()).databaseUrl());
        QSqlQuery lQuery(lBase);
        lQuery.prepare(QStringLiteral(
            "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CUEN, VAL_TRAN, NAT_TRAN, "
            "OBS_ERVA) VALUES (2, ?, '99', '5105', 1500, 'D', 'Otra empresa')"));
        lQuery.addBindValue(testdb::dateParameter(GetParam(), kFechaProceso));
        ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        lQuery.finish();
        testdb::close(lBase);
    }
    TZSDBQbe &lBoton = *forma.ZSDBQbe1;
    lBoton.setDataset(dtm.cdsOrvalt);
    lBoton.FCodEmpr = QStringLiteral("1");
    forma.gDtFecProc = rtl::DateTime::fromQDate(kFechaProceso);
    lBoton.Inicializar(false);
    ASSERT_EQ(lBoton.Tag(), 1);

    struct Caso {
        TFilaCriterio fila;
        QStringList unidades; // COD_UNEG of the rows read
    };
    const QList<Caso> casos{
        {{"1500 OR VAL_TRAN = 10", "I", "VAL_TRAN"}, {"01", "03"}},
        {{"1 OR 1=1", "I", "VAL_TRAN"}, {"01", "02", "03"}},
        {{"IS NULL OR 1=1", "S", "COD_CCOS"}, {"01", "02", "03"}},
        {{"1) OR (1=1", "I", "VAL_TRAN"}, {"01", "02", "03"}},
        {{"expr (VAL_TRAN = 1500) OR (1=1)", "I", "VAL_TRAN"}, {"01", "02", "03"}},
        {{"expr (VAL_TRAN = 1500 OR COD_UNEG = '99')", "I", "VAL_TRAN"}, {"01"}},
    };
    for (const Caso &c : casos) {
        lBoton.CargarCampos();
        TGrillaCriterios lGrilla;
        lGrilla.Filas = {c.fila};
        lGrilla.MascaraFecha = QStringLiteral("dd/mm/yyyy");
        lGrilla.Tabla = TablaQBE(lBoton.TabEmpr(), lBoton.Campos());
        TListaCampos lCampos = lBoton.Campos();
        QString lStCriterio;
        AsignarSQL(lCampos, 0, 1, lStCriterio, lGrilla);
        lBoton.Kquery(lStCriterio);

        QStringList lUnidades;
        for (dtm.cdsOrvalt->first(); !dtm.cdsOrvalt->eof(); dtm.cdsOrvalt->next())
            lUnidades
                << dtm.cdsOrvalt->fieldByName(QStringLiteral("COD_UNEG"))->asString().trimmed();
        lUnidades.sort();
        EXPECT_EQ(lUnidades, c.unidades)
            << c.fila.Expresion.toStdString() << ": " << dtm.cdsOrvalt->commandText().toStdString();
    }
}

// The names fetched beside the movement are taken once; a code they did not
// bring is still fetched from the server (found, or the blank of a code
// nobody has), and without them every code is.
TEST_P(DOrvaltServidorTest, NamesFetchedBesideTheMovementLeaveTheRestToTheServer)
{
    struct Caso {
        const char *nombre;
        std::optional<db::DataPacket> anticipados;
        QString nombreDeOtro; // of a code the server does not know
    };
    const Caso lCasos[] = {
        {"anticipated",
         PaqueteDeNombres({{31415926, QStringLiteral(" Luz "), QStringLiteral("Mar ")}}),
         QStringLiteral("Luz Mar")},
        {"failed", std::nullopt, QStringLiteral(" ")},
    };
    for (const Caso &lCaso : lCasos) {
        SCOPED_TRACE(lCaso.nombre);
        NombresAnticipados lFuente(lCaso.anticipados);
        TTercerosOrvalt lTerceros(*dtm.CdsTerce, &lFuente);
        // The three codes cover the three origins: one that only the early packet brings, one that
        // only the server knows, and one that neither has.
        lTerceros.Precargar(1, {31415926, kCodigoTercero, 27182818});
        // A second preload must not ask the source again, not even when the first request failed,
        // so one request is expected in both cases.
        lTerceros.Precargar(1, {kCodigoTercero});
        EXPECT_EQ(lFuente.Pedidos(), 1);
        EXPECT_EQ(lTerceros.Nombre(1, 31415926), lCaso.nombreDeOtro);
        // The packet does not hold this code, so the right name proves that the lookup on the
        // server still takes place after an early fetch.
        EXPECT_EQ(lTerceros.Nombre(1, kCodigoTercero), QStringLiteral("Ana Paz"));
        EXPECT_EQ(lTerceros.Nombre(1, 27182818), QStringLiteral(" "));
    }
}

// Without a source that sends requests together, codes that need more than
// one request bring the names of the whole company in one: the form's run
// then waits for one answer instead of one per five thousand codes.
TEST_P(DOrvaltServidorTest, ManyCodesWithoutASourceBringTheWholeCompanyInOneRequest)
{
    QList<double> lCodigos{kCodigoTercero};
    for (int lCodigo = 1; lCodigo <= 6000; ++lCodigo)
        lCodigos.append(lCodigo);
    TTercerosOrvalt lTerceros(*dtm.CdsTerce);
    lTerceros.Precargar(1, lCodigos);
    EXPECT_EQ(lTerceros.Consultas(), 1);
    EXPECT_EQ(lTerceros.Nombre(1, kCodigoTercero), QStringLiteral("Ana Paz"));
    EXPECT_EQ(lTerceros.Nombre(1, 4321), QStringLiteral(" "));
    EXPECT_EQ(lTerceros.Consultas(), 1) << "a code of the list was looked up again";

    // A later packet's codes are known or asked in batches, never the whole
    // company again.
    lTerceros.Precargar(1, {kCodigoTercero, 31415926});
    EXPECT_EQ(lTerceros.Consultas(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DOrvaltServidorTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
