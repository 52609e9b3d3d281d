/*
 * Checks the log library in its three ways of writing: straight to GN_DLOGE, through a cache
 * written in batches, and to an in-memory list. The database tests run on both engines, each with
 * a new database, and read the table back with plain SQL to see what the library stored. The SQL
 * builders are compared as text, with no database. The rest covers the cleaning and cutting of
 * messages, copied errors, the text file and the end time. A start call normally comes first,
 * since it sets the key, the mode and the error flag that later writes depend on.
 */
#include "GnLibreLogSupport.h"

#include "library/UGnLibreLogSentencias.h"

#include "data/USQuery.h"

#include "db/ClientDataSet.h"
#include "db/DataPacket.h"

#include "rtl/Exception.h"
#include "rtl/TextFile.h"

#include <QFile>

using namespace gnlibrelog;

namespace
{

const QString kPrograma = QStringLiteral("ZOrvalt");

// The log library on a fresh database of one engine, its database log
// started for company 3, session 77, user ERRLOG and thread 0.
class GnLibreLogBaseTest : public GnLibreTest,
                           public ::testing::WithParamInterface<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The counter outlives the single test, so names run gnlibre_log_1, gnlibre_log_2 and so
        // on. PostgreSQL databases share one server, where a repeated name would clash; SQLite
        // files are already apart in their own directories.
        static int numero = 0;
        base = NuevaBase(GetParam(), dir, QStringLiteral("gnlibre_log_%1").arg(++numero));
    }

    // The thread is part of the row's key, so starting again with another pInHilo makes the next
    // message open a new row instead of extending the last one.
    void IniciarDirecto(qint32 pInHilo = 0)
    {
        lib.InicLog(kPrograma, 3, 77, base.get(), QStringLiteral("ERRLOG"), fecha(2024, 3, 1),
                    QString(), pInHilo);
    }

    // RMT_ERRO is numbered by the database on insert, so this order is the order in which rows
    // were written.
    QStringList TextosLog()
    {
        return Filas(base->database(),
                     QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO"));
    }

    // Declared before base on purpose: members are destroyed in reverse order, so the connection
    // goes before the directory that holds its SQLite file.
    QTemporaryDir dir;
    std::unique_ptr<SDatabase> base;
};

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreLogBaseTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST_P(GnLibreLogBaseTest, SecondMessageOfTheKeyIsAppendedWithCarriageReturnAndLineFeed)
{
    IniciarDirecto();
    EXPECT_FALSE(lib.gBoIndErro);
    // The code is passed as a double but must be stored as 12, without decimals.
    lib.GrabarLog(rtl::Variant(12.0),
                  QStringLiteral("[Microsoft][ODBC][SQL Server]Invalid object name 'dbo.X'."));
    lib.GrabarLogQ2(QStringLiteral("  segundo  "));
    EXPECT_TRUE(lib.gBoIndErro);

    const QStringList filas =
        Filas(base->database(),
              QStringLiteral("SELECT RTRIM(ACT_USUA), ACT_ESTA, COD_EMPR, RMT_LOGP, "
                             "RTRIM(COD_USUA), RTRIM(COD_PROG), RMT_THRD FROM GN_DLOGE"));
    // Company, session, user, program and thread are the same for both messages, so the second one
    // updates the first one's row instead of inserting another.
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(s(filas.at(0)), "ERRLOG|A|3|77|ERRLOG|ZOrvalt|0");
    // The code in bold, two blanks, the cleaned message; the uncoded one as
    // it came (not trimmed) after a line break.
    EXPECT_EQ(s(TextosLog().value(0)), "<b>12</b>  Invalid object name 'X'.\r\n  segundo  ");
    const QStringList fechas =
        Filas(base->database(), QStringLiteral("SELECT FEC_PROC FROM GN_DLOGE"));
    // Only the start is compared, because the column's text may go on with a time of day.
    EXPECT_TRUE(fechas.value(0).startsWith(QStringLiteral("2024-03-01"))) << s(fechas.value(0));
}

// One key to try for the second message, after a first one written under ERRLOG, ZOrvalt and
// thread 0.
struct CasoLlave {
    const char *usuario;
    const char *programa;
    qint32 hilo;
    int filas; // rows of GN_DLOGE after the second message
};

// Adds nothing to its base; the separate name gives these tests their own suite, which needs its
// own instantiation below.
class GnLibreLogLlaveTest : public GnLibreLogBaseTest
{
};

TEST_P(GnLibreLogLlaveTest, UserAndProgramOfTheKeyCompareTrimmedAndWithoutCase)
{
    const CasoLlave casos[] = {
        {" errlog  ", "zorvalt ", 0, 1},
        {"ErrLog", "ZORVALT", 0, 1},
        {"ERRLOG", "ZOrvalt", 1, 2}, // another thread is another key
        {"OTRO", "ZOrvalt", 0, 2},   // another user too
    };
    for (const CasoLlave &caso : casos) {
        // Rows of the previous case have the same company and session, so they must go or they
        // would be counted and extended here.
        Ejecutar(base->database(), QStringLiteral("DELETE FROM GN_DLOGE"));
        // InicLog keeps a user code that is already set. Without this, the first message of a case
        // would be written under the user of the case before.
        lib.gStCodUsua.clear();
        IniciarDirecto();
        lib.GrabarLogQ2(QStringLiteral("primero"));
        // The key is taken from these fields at each write, so changing them between two messages
        // is enough to test another key, with no new start.
        lib.gStCodUsua = QString::fromUtf8(caso.usuario);
        lib.gStCodProg = QString::fromUtf8(caso.programa);
        lib.gInRmtThrd = caso.hilo;
        lib.GrabarLogQ2(QStringLiteral("segundo"));
        EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), caso.filas)
            << caso.usuario << "/" << caso.programa << "/" << caso.hilo;
        if (caso.filas == 1) {
            EXPECT_EQ(s(TextosLog().value(0)), "primero\r\nsegundo");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreLogLlaveTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST_P(GnLibreLogBaseTest, CodedMessagesAreCutOnInsertButNotOnAppendAndUncodedNever)
{
    // Thread 1 gets two coded messages and thread 2 an uncoded one, which gives two rows. The mark
    // "<b>1</b>  " has 10 characters, so each coded line has 1510. The first is cut to 1024 on
    // insert, the second is appended whole after a two-character line break: 1024 + 2 + 1510 =
    // 2536. The uncoded row keeps its 1500.
    const QString largo = QString(1500, u'x');
    IniciarDirecto(1);
    lib.GrabarLog(rtl::Variant(1), largo);
    lib.GrabarLog(rtl::Variant(2), largo);
    IniciarDirecto(2);
    lib.GrabarLogQ2(largo);

    const QStringList textos = TextosLog();
    ASSERT_EQ(textos.size(), 2);
    const QString linea1 = QStringLiteral("<b>1</b>  ") + largo;
    const QString linea2 = QStringLiteral("<b>2</b>  ") + largo;
    EXPECT_EQ(textos.at(0).size(), 1024 + 2 + linea2.size());
    EXPECT_TRUE(textos.at(0) == linea1.left(1024) + QStringLiteral("\r\n") + linea2);
    EXPECT_EQ(textos.at(1).size(), largo.size());
}

TEST_P(GnLibreLogBaseTest, ProgramCodeComesFromTheMasterOrTheExecutable)
{
    lib.InicLog(QStringLiteral("zorvalt"), 3, 77, base.get(), QStringLiteral("ERRLOG"),
                fecha(2024, 3, 1), QString(), 0);
    // The search ignores case, and the stored spelling replaces the one passed in.
    EXPECT_EQ(s(lib.gStCodProg), "ZOrvalt");

    lib.InicLog(QStringLiteral("NOEXISTE"), 3, 77, base.get(), QStringLiteral("ERRLOG"),
                fecha(2024, 3, 1), QString(), 0);
    // A code that the master does not hold leaves the field empty; the text passed in is not kept.
    EXPECT_EQ(s(lib.gStCodProg), "");

    // A blank code asks the master for the running program's name.
    lib.InicLog(QStringLiteral("   "), 3, 77, base.get(), QStringLiteral("ERRLOG"),
                fecha(2024, 3, 1), QString(), 0);
    // The parameter still holds the last value searched for, which here is the name of the test
    // executable.
    EXPECT_EQ(s(lib.QryGnProgr->paramByName(QStringLiteral("PSTCODPROG")).asString()),
              "module_tests");
    EXPECT_FALSE(lib.QryGnProgr->active());
}

TEST_P(GnLibreLogBaseTest, UserCodeSetBeforeIsKeptAndTheStateIsTaken)
{
    lib.gStCodUsua = QStringLiteral("PREVIO");
    lib.gBoIndErro = true;
    // ERRLOG is passed but loses to the user set before. The error flag, true until now, must be
    // cleared by the start.
    lib.InicLog(kPrograma, 5, 901, base.get(), QStringLiteral("ERRLOG"), fecha(2024, 2, 29),
                QStringLiteral("no se usa"), 4);
    EXPECT_EQ(s(lib.gStCodUsua), "PREVIO");
    EXPECT_EQ(lib.gSmCodigoEmpresa, 5);
    EXPECT_EQ(lib.gInRmtLogP, 901);
    EXPECT_EQ(lib.gInRmtThrd, 4);
    EXPECT_EQ(double(lib.gDtFecProc), double(fecha(2024, 2, 29)));
    EXPECT_FALSE(lib.gBoIndErro);
    // All six queries must point at the database handed to InicLog, or a write could go to another
    // connection.
    for (SQuery *qry : {lib.QryGnProgr, lib.QryGnDlogeCount, lib.QryGnDlogeIns, lib.QryUpdGnDloge,
                        lib.QryInsGnDloge, lib.QryInsGnDlogeCache})
        EXPECT_EQ(qry->connection(), base.get()) << s(qry->objectName());
    // The statements are those of a driver that is neither MSSQL nor ORA.
    EXPECT_EQ(lib.QryUpdGnDloge->sql(), SentenciaAnexarLog(QStringLiteral("PG")));
    EXPECT_EQ(lib.QryGnDlogeIns->sql(), SentenciaInsertarLog(QStringLiteral("PG")));
}

// Coded and uncoded messages count alike towards the batch of 50. Rows 1 to 49 stay in the cache,
// row 50 sends all of them and empties it, and row 51 waits again until AplicarLogCache is called.
TEST_P(GnLibreLogBaseTest, TheFiftiethCachedRowWritesTheBatchAndFortyNineWait)
{
    lib.InicLogCache(kPrograma, 3, 77, base.get(), QStringLiteral("ERRLOG"), fecha(2024, 3, 1),
                     QString(), 0);
    for (int i = 1; i <= 49; ++i)
        lib.GrabarLog(rtl::Variant(i), QStringLiteral("mensaje %1").arg(i));
    EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), 0);
    EXPECT_EQ(lib.QryInsGnDlogeCache->changeCount(), 49);

    lib.GrabarLogQ2(QStringLiteral("mensaje 50"));
    EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), 50);
    EXPECT_EQ(lib.QryInsGnDlogeCache->changeCount(), 0);

    lib.GrabarLogQ2(QStringLiteral("mensaje 51"));
    EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), 50);
    lib.AplicarLogCache();
    EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), 51);

    // One row per message, numbered by the database, all of the same key.
    const QStringList textos = TextosLog();
    EXPECT_EQ(s(textos.value(0)), "<b>1</b>  mensaje 1");
    // The list counts from 0, so position 50 is the 51st row, the one written by the explicit
    // apply.
    EXPECT_EQ(s(textos.value(50)), "mensaje 51");
    // Unlike the direct mode, the cache never joins messages of one key: 51 messages make 51 rows
    // with 51 different numbers.
    EXPECT_EQ(
        Filas(base->database(), QStringLiteral("SELECT COUNT(DISTINCT RMT_ERRO) FROM GN_DLOGE"))
            .value(0)
            .toInt(),
        51);
    EXPECT_EQ(
        Filas(base->database(), QStringLiteral("SELECT DISTINCT RTRIM(COD_USUA), RTRIM(COD_PROG), "
                                               "COD_EMPR, RMT_LOGP FROM GN_DLOGE")),
        QStringList{QStringLiteral("ERRLOG|ZOrvalt|3|77")});
}

TEST_P(GnLibreLogBaseTest, CachedRowsThatFailStayPendingForTheNextApply)
{
    lib.InicLogCache(kPrograma, 3, 77, base.get(), QStringLiteral("ERRLOG"), fecha(2024, 3, 1),
                     QString(), 0);
    lib.GrabarLogQ2(QStringLiteral("uno"));
    lib.GrabarLogQ2(QStringLiteral("dos"));
    // Renaming the table makes the inserts fail while its structure is kept, so the same cached
    // rows can succeed once the name is back.
    Ejecutar(base->database(), QStringLiteral("ALTER TABLE GN_DLOGE RENAME TO GN_DLOGE_FUERA"));
    try {
        lib.AplicarLogCache();
    } catch (const rtl::Exception &) {
        // Whether the apply raises or counts its failures, nothing is lost.
    }
    // Both rows must still be marked as pending after the failed apply; the next apply takes its
    // work from them.
    EXPECT_EQ(lib.QryInsGnDlogeCache->changeCount(), 2);
    Ejecutar(base->database(), QStringLiteral("ALTER TABLE GN_DLOGE_FUERA RENAME TO GN_DLOGE"));
    lib.AplicarLogCache();
    EXPECT_EQ(lib.QryInsGnDlogeCache->changeCount(), 0);
    EXPECT_EQ(TextosLog(), (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
}

TEST_P(GnLibreLogBaseTest, ParameterlessStartTurnsCachingOff)
{
    lib.InicLogCache(kPrograma, 3, 77, base.get(), QStringLiteral("ERRLOG"), fecha(2024, 3, 1),
                     QString(), 0);
    // The start without parameters keeps the connection given before but leaves cached mode, so
    // the next message reaches the table at once, without AplicarLogCache.
    lib.InicLog();
    lib.GrabarLogQ2(QStringLiteral("directo"));
    EXPECT_EQ(Contar(base->database(), QStringLiteral("GN_DLOGE")), 1);
}

TEST_P(GnLibreLogBaseTest, DirectFailuresSayTheyComeFromGrabarLog)
{
    IniciarDirecto();
    Ejecutar(base->database(), QStringLiteral("DROP TABLE GN_DLOGE"));
    try {
        lib.GrabarLog(rtl::Variant(1), QStringLiteral("sin tabla"));
        // Reached when GrabarLog returns normally, which would mean that the failed write was
        // swallowed.
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Error GrabarLog: ")))
            << s(error.message());
        // The prefix must not replace the database's own text: the table name has to survive in
        // it. Case is ignored because engines may report the name in lower case.
        EXPECT_TRUE(error.message().contains(QStringLiteral("GN_DLOGE"), Qt::CaseInsensitive))
            << s(error.message());
    }
    // The flag is raised even though the message could not be stored, so a caller that checks it
    // still learns of an error.
    EXPECT_TRUE(lib.gBoIndErro);
}

TEST(GnLibreLogSentencias, StatementsFollowTheDriver)
{
    // The statement is compared line by line, blanks included. User and program are trimmed and
    // upper-cased on the column side, which is what lets " errlog" style variants meet the same
    // row.
    const QStringList anexarMssql = {
        QStringLiteral(" UPDATE GN_DLOGE SET "),
        QStringLiteral(
            " TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO "),
        QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "),
        QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP "),
        QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "),
        QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "),
        QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ")};
    EXPECT_EQ(SentenciaAnexarLog(QStringLiteral("MSSQL")), anexarMssql);
    // The drivers differ in one line alone, the one that joins the new text to the old; the key
    // conditions are shared.
    QStringList anexarOtros = anexarMssql;
    anexarOtros[1] = QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    for (const char *driver : {"ORA", "PG", "SQLITE"})
        EXPECT_EQ(SentenciaAnexarLog(QString::fromLatin1(driver)), anexarOtros) << driver;

    // Only ORA names RMT_ERRO; the others leave it to the database.
    const QString insertOra = SentenciaInsertarLog(QStringLiteral("ORA")).join(u'\n');
    EXPECT_TRUE(insertOra.contains(QStringLiteral("TXT_ERRO \n, RMT_ERRO \n) ")));
    EXPECT_TRUE(insertOra.contains(QStringLiteral(":PST_TXT_ERRO \n, :PIN_RMT_ERRO \n) ")));
    for (const char *driver : {"MSSQL", "PG", "SQLITE"}) {
        const QStringList insert = SentenciaInsertarLog(QString::fromLatin1(driver));
        EXPECT_FALSE(insert.join(u' ').contains(QStringLiteral("RMT_ERRO"))) << driver;
        EXPECT_EQ(s(insert.first()), " INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ");
    }
    // Parsing the text as the query class does shows the parameter names in the order they appear,
    // eleven for ORA with the row number last.
    const QStringList placeholders = db::Params::parse(insertOra).names;
    EXPECT_EQ(placeholders,
              (QStringList{"PST_ACT_USUA", "PDT_ACT_HORA", "PST_ACT_ESTA", "PSM_COD_EMPR",
                           "PIN_RMT_LOGP", "PST_COD_USUA", "PST_COD_PROG", "PDT_FEC_PROC",
                           "PIN_RMT_THRD", "PST_TXT_ERRO", "PIN_RMT_ERRO"}));
}

// --- The in-memory list --------------------------------------------------------

QStringList Lista(TDtmGnLibre &pLib)
{
    QStringList lArTextos;
    db::ClientDataSet &lCds = *pLib.CdsRptErrores;
    for (lCds.first(); !lCds.eof(); lCds.next())
        lArTextos << lCds.fieldByName(QStringLiteral("TXT_ERRO"))->asString();
    return lArTextos;
}

struct CasoCodigo {
    rtl::Variant codigo;
    const char *mensaje;
    const char *linea;
};

class GnLibreLogCodigoTest : public GnLibreTablaTest<CasoCodigo>
{
};

TEST_P(GnLibreLogCodigoTest, CodedLinesCarryTheCodeInBoldAndTheCleanedMessage)
{
    // The start clears the error flag, so finding it true below proves that this write raised it.
    lib.InicLog();
    lib.GrabarLogCli(GetParam().codigo, QString::fromUtf8(GetParam().mensaje));
    EXPECT_EQ(s(Lista(lib).value(0)), GetParam().linea);
    EXPECT_TRUE(lib.gBoIndErro);
}

// The code may be a number or a text. 1234567.0 must come out in full, with no exponent or
// decimals. In the last case both bracketed prefixes and "dbo." go, so "[Firedac][Phys]falla en
// dbo.GN_TERCE" becomes "falla en GN_TERCE".
INSTANTIATE_TEST_SUITE_P(
    Cases, GnLibreLogCodigoTest,
    ::testing::Values(
        CasoCodigo{rtl::Variant(12.0), "Cuenta sin tercero", "<b>12</b>  Cuenta sin tercero"},
        CasoCodigo{rtl::Variant(7), "  con blancos  ", "<b>7</b>  con blancos"},
        CasoCodigo{rtl::Variant(1234567.0), "grande", "<b>1234567</b>  grande"},
        CasoCodigo{rtl::Variant(QStringLiteral("A-12")), "texto", "<b>A-12</b>  texto"},
        CasoCodigo{rtl::Variant(QStringLiteral("NIT")), "[Firedac][Phys]falla en dbo.GN_TERCE",
                   "<b>NIT</b>  falla en GN_TERCE"}));

struct CasoLimpieza {
    const char *mensaje;
    const char *guardado; // as the uncoded in-memory writer keeps it (trimmed)
};

class GnLibreLogLimpiezaTest : public GnLibreTablaTest<CasoLimpieza>
{
};

TEST_P(GnLibreLogLimpiezaTest, DriverPrefixesAndSchemaNamesAreRemovedWithoutRegardToCase)
{
    lib.InicLog();
    lib.GrabarLogQ2Cli(QString::fromUtf8(GetParam().mensaje));
    EXPECT_EQ(s(Lista(lib).value(0)), GetParam().guardado);
}

// Removal works anywhere in the text and repeats: "dbo.dbo.x dbo.y" ends as "x y", and two
// prefixes around "a" and "b" leave "ab". A bracketed word that is not a known prefix stays, and
// so does "dbo" without its dot.
INSTANTIATE_TEST_SUITE_P(
    Cases, GnLibreLogLimpiezaTest,
    ::testing::Values(CasoLimpieza{"[Microsoft][ODBC][SQL Server]Invalid object name 'dbo.X'.",
                                   "Invalid object name 'X'."},
                      CasoLimpieza{"[microsoft][odbc][sql server]DBO.Tabla", "Tabla"},
                      CasoLimpieza{"[SQL Server Native Client 11.0][SQL Server]Error", "Error"},
                      CasoLimpieza{
                          "[SQL Server Native Client 10.0]a[SQL Server Native Client 12.0]b", "ab"},
                      CasoLimpieza{"[FireDAC][Phys]dbo.dbo.x dbo.y", "x y"},
                      CasoLimpieza{"Sin prefijos [otro] dbo", "Sin prefijos [otro] dbo"}));

TEST_F(GnLibreTest, InMemoryMessagesAreCutTo1024Characters)
{
    lib.InicLog();
    lib.GrabarLogQ2Cli(QString(1500, u'a'));
    lib.GrabarLogCli(rtl::Variant(5), QString(1500, u'b'));
    lib.GrabarLogQ2Cli(QString(1024, u'c'));
    const QStringList lista = Lista(lib);
    ASSERT_EQ(lista.size(), 3);
    EXPECT_TRUE(lista.at(0) == QString(1024, u'a'));
    // The limit covers the whole line, code included: 10 characters of mark and code leave room
    // for 1014 of the message.
    EXPECT_TRUE(lista.at(1) == (QStringLiteral("<b>5</b>  ") + QString(1500, u'b')).left(1024));
    EXPECT_TRUE(lista.at(2) == QString(1024, u'c'));
}

TEST_F(GnLibreTest, ParameterlessStartEmptiesTheListAndClearsTheErrorFlag)
{
    // The list accepts messages before any start; the start that follows must throw them away.
    lib.GrabarLogQ2Cli(QStringLiteral("antes de iniciar"));
    EXPECT_EQ(Lista(lib).size(), 1);
    lib.InicLog();
    EXPECT_FALSE(lib.gBoIndErro);
    EXPECT_TRUE(Lista(lib).isEmpty());
    lib.GrabarLogQ2Cli(QStringLiteral("uno"));
    lib.GrabarLogQ2Cli(QStringLiteral("dos"));
    EXPECT_EQ(Lista(lib), (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
}

TEST_F(GnLibreTest, CopiedErrorsAreAppendedAndCut)
{
    // The packet has one memo column named TEX_EROR, while the local list calls its column
    // TXT_ERRO, so the copy has to map one to the other.
    db::DataPacket paquete(
        db::FieldDefs{db::FieldDef{QStringLiteral("TEX_EROR"), db::FieldType::Memo}});
    for (const QString &texto : {QStringLiteral("remoto 1"), QString(2000, u'r')}) {
        const int fila = paquete.appendRow();
        paquete.setValue(fila, 0, rtl::Variant(texto));
    }
    lib.InicLog();
    lib.GrabarLogQ2Cli(QStringLiteral("local"));
    lib.CopiarErrores(paquete.toXml());
    // Copying the same packet again adds its rows again, with no check for duplicates: 1 local + 2
    // + 2 = 5.
    lib.CopiarErrores(paquete.toXml());
    const QStringList lista = Lista(lib);
    ASSERT_EQ(lista.size(), 5);
    EXPECT_EQ(s(lista.at(0)), "local");
    EXPECT_EQ(s(lista.at(1)), "remoto 1");
    EXPECT_TRUE(lista.at(2) == QString(1024, u'r'));
    EXPECT_EQ(s(lista.at(3)), "remoto 1");
    // The auxiliary dataset is replaced by each copy, so it holds the two rows of the last packet
    // and not four.
    EXPECT_EQ(lib.CdsRptErrorAux->recordCount(), 2);
}

TEST_F(GnLibreTest, TitleLinesGoToTheOpenTextFileOnly)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("errores.txt"));
    // With no file open the write raises an error instead of being dropped.
    EXPECT_THROW(lib.GrabarTitulo(QStringLiteral("sin archivo")), rtl::InOutError);
    lib.gTxArcErro.open(ruta);
    lib.GrabarTitulo(QStringLiteral("Título"));
    lib.GrabarTitulo(QStringLiteral("Segunda"));
    lib.gTxArcErro.close();
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file uses one byte per character, so the accented i is the single byte ED and not the
    // two of UTF-8. Each line ends in a blank and then CR LF.
    EXPECT_EQ(archivo.readAll(), QByteArray("T\xEDtulo \r\nSegunda \r\n"));
}

TEST_F(GnLibreTest, CerrarLogOnlySetsTheEndTime)
{
    const rtl::DateTime inicio = fechaHora(2024, 3, 1, 8, 0);
    rtl::DateTime fin;
    const rtl::DateTime antes = rtl::DateTime::now();
    lib.CerrarLog(inicio, fin);
    // The end time is taken from the clock inside the call, so it must lie between a reading made
    // before and one made after.
    EXPECT_GE(double(fin), double(antes));
    EXPECT_LE(double(fin), double(rtl::DateTime::now()));
    EXPECT_EQ(double(inicio), double(fechaHora(2024, 3, 1, 8, 0)));
}

} // namespace
