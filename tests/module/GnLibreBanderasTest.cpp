// Process flags, record counters and free file names on real SQLite and
// PostgreSQL databases and real files.
#include "GnLibreLogSupport.h"

#include "data/USDatabase.h"
#include "data/USQuery.h"

#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace gnlibrelog;

namespace
{

// The library's own connection on a fresh suite database of the engine.
class GnLibreBaseTest : public GnLibreTest, public ::testing::WithParamInterface<suitedb::Dialect>
{
protected:
    // The inherited setup runs before lib is touched. A failed assertion here makes gtest skip the
    // test body.
    void SetUp() override
    {
        GnLibreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        base = NuevaBase(GetParam(), dir, QStringLiteral("banderas"));
        // The library opens a second connection to the database that base already has open. Rows
        // read through qt() are therefore rows the library has committed, not work still pending
        // in a transaction.
        lib.DBGnLibre->setDriverName(base->driverName());
        lib.DBGnLibre->setConnectionString(base->connectionString());
        lib.DBGnLibre->open();
    }

    QSqlDatabase qt() { return base->database(); }

    QTemporaryDir dir;
    // Declared after dir so that it is destroyed first, before the folder it was created with is
    // removed.
    std::unique_ptr<SDatabase> base;
};

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreBaseTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// Adds a single row whose RMT_FLAG is pInHasta, not a run of rows from 1 up to it. That is enough
// here, because the expected counter depends on the highest number: one row with 41 leads to 42.
void InsertarBanderas(const QSqlDatabase &pBase, int pInEmpresa, int pInHasta)
{
    Ejecutar(pBase, QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
                                   "RMT_FLAG) VALUES (%1, 1, 'U', 'P', %2)")
                        .arg(pInEmpresa)
                        .arg(pInHasta));
}

struct CasoContador {
    const char *nombre;
    std::optional<int> contador; // no row when absent; -1 a row with a null number
    int maximoTabla;             // 0: no numbered rows
    int esperado;
};

// The next number is one above the larger of the stored counter and the highest row: 50 and 60
// give 61, 70 and 60 give 71. A null counter is treated like an absent one, so rows up to 41 give
// 42, and with neither the numbering starts at 1.
TEST_P(GnLibreBaseTest, CounterNeverFallsBehindTheTableAndKeepsOneRowPerKey)
{
    const CasoContador casos[] = {
        {"sin contador, filas hasta 41", std::nullopt, 41, 42},
        {"contador 50, filas hasta 60", 50, 60, 61},
        {"contador 70, filas hasta 60", 70, 60, 71},
        {"contador nulo, filas hasta 41", -1, 41, 42},
        {"sin contador ni filas", std::nullopt, 0, 1},
    };
    for (const CasoContador &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The cases share one database. Without emptying both tables, the 71 left by the third
        // case would carry over into the fourth, which expects 42.
        Ejecutar(qt(), QStringLiteral("DELETE FROM GN_CORMT"));
        Ejecutar(qt(), QStringLiteral("DELETE FROM GN_DLOGF"));
        // Tests whether a counter row is wanted, not its value. For -1 the row is written with the
        // SQL word NULL, so it exists but has no number.
        if (caso.contador)
            Ejecutar(qt(), QStringLiteral("INSERT INTO GN_CORMT VALUES (1, 'GN_DLOGF', %1)")
                               .arg(*caso.contador < 0 ? QStringLiteral("NULL")
                                                       : QString::number(*caso.contador)));
        if (caso.maximoTabla > 0)
            InsertarBanderas(qt(), 1, caso.maximoTabla);
        // Other companies' rows and counters do not count.
        InsertarBanderas(qt(), 2, 500);
        Ejecutar(qt(), QStringLiteral("INSERT INTO GN_CORMT VALUES (2, 'GN_DLOGF', 900)"));

        // The request holds company, table and column, in that order. The table is in lower case
        // on purpose: the listing below must still show a single GN_DLOGF row for company 1,
        // updated if it existed and added if not.
        rtl::Variant pedido = rtl::Variant::arrayOf(
            {rtl::Variant(qint16(1)), QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")});
        EXPECT_EQ(lib.GenerarRMT(pedido), caso.esperado);
        EXPECT_EQ(Filas(qt(), QStringLiteral("SELECT COD_EMPR, NOM_TABL, RMT_MAXI FROM GN_CORMT "
                                             "ORDER BY COD_EMPR")),
                  (QStringList{QStringLiteral("1|GN_DLOGF|%1").arg(caso.esperado),
                               QStringLiteral("2|GN_DLOGF|900")}));
        // A transaction left open could keep locks that block the deletes base runs for the next
        // case.
        EXPECT_FALSE(lib.DBGnLibre->inTransaction());
    }
}

// SQL cannot bind table or column names as parameters, so GenerarRMT has to reject text that is
// not a plain name. The cases try a second statement, a condition with a comment mark, an empty
// name and, for the column, an expression.
TEST_P(GnLibreBaseTest, CounterRefusesNamesThatAreNoPlainNames)
{
    for (const char *tabla : {"GN_DLOGF; DELETE FROM GN_CORMT", "GN_DLOGF WHERE 1=1 --", ""}) {
        SCOPED_TRACE(tabla);
        rtl::Variant pedido = rtl::Variant::arrayOf(
            {rtl::Variant(qint16(1)), QString::fromUtf8(tabla), QStringLiteral("RMT_FLAG")});
        EXPECT_THROW(lib.GenerarRMT(pedido), rtl::Exception);
    }
    rtl::Variant columna = rtl::Variant::arrayOf(
        {rtl::Variant(qint16(1)), QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG) + (1")});
    EXPECT_THROW(lib.GenerarRMT(columna), rtl::Exception);
    // The refusal must come before any counter row is written.
    EXPECT_EQ(Contar(qt(), QStringLiteral("GN_CORMT")), 0);
}

// Follows a whole run: InicBanderas prepares the folder, the queries and the user, the caller
// opens the file, GenerarBandera writes each text to the file and to a numbered row, and
// CerrarBanderas closes the file and drops the query.
TEST_P(GnLibreBaseTest, FlagsGoToTheFileAndToNumberedRowsOfTheLog)
{
    // These three values end up in each row as COD_EMPR, RMT_LOGP and COD_PROG. The company must
    // be set before InicBanderas, which already copies it into gDataIB.
    lib.gSmCodigoEmpresa = 3;
    lib.gInRmtLogP = 77;
    lib.gStCodProg = QStringLiteral("ZOrvalt");
    const QString archivo = dir.filePath(QStringLiteral("a/b/banderas.txt"));
    lib.InicBanderas(archivo, base.get(), QStringLiteral("DEMOC"), fecha(2024, 3, 5));

    // Missing folders are created at this point, but the file itself is not.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b"))).exists());
    EXPECT_FALSE(QFile::exists(archivo));
    // The two queries work on different connections: QryGnProgr on the database passed in,
    // gQrTemporalB on the library's own.
    EXPECT_EQ(lib.QryGnProgr->connection(), base.get());
    ASSERT_NE(lib.gQrTemporalB, nullptr);
    EXPECT_EQ(lib.gQrTemporalB->connection(), lib.DBGnLibre);
    // This is a request in the form GenerarRMT takes, so the flags are numbered per company.
    EXPECT_EQ(lib.gDataIB,
              rtl::Variant::arrayOf({rtl::Variant(qint16(3)), "GN_DLOGF", "RMT_FLAG"}));
    EXPECT_EQ(lib.gStCodUsua, QStringLiteral("DEMOC"));

    // InicBanderas leaves the file closed, so the test opens it and sets the open mark by hand
    // before writing flags.
    lib.gTxArcBand.open(archivo);
    lib.gBoBanderasAbierto = true;
    lib.GenerarBandera(QStringLiteral("Inicio del proceso"));
    lib.GenerarBandera(QStringLiteral("Fin: año cerrado"));
    lib.CerrarBanderas(rtl::DateTime(), rtl::DateTime());

    EXPECT_FALSE(lib.gBoBanderasAbierto);
    EXPECT_EQ(lib.gQrTemporalB, nullptr);
    EXPECT_FALSE(lib.gTxArcBand.isOpen());
    // Latin-1 and windows-1252 share the byte for ñ, so fromLatin1 decodes this text correctly.
    // Each flag ends with a line break, which is why the split yields a third, empty piece.
    QFile leido(archivo);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    // The file is in the suite's code page (windows-1252).
    EXPECT_EQ(
        QString::fromLatin1(leido.readAll()).split(QRegularExpression(QStringLiteral("\r?\n"))),
        (QStringList{QStringLiteral("Inicio del proceso"), QString::fromUtf8("Fin: año cerrado"),
                     QString()}));
    // RTRIM removes the padding that fixed-width columns can carry, so one expected text serves
    // both engines.
    EXPECT_EQ(Filas(qt(), QStringLiteral("SELECT RMT_FLAG, COD_EMPR, RMT_LOGP, RTRIM(COD_USUA), "
                                         "RTRIM(ACT_USUA), RTRIM(COD_PROG), ACT_ESTA, TXT_FLAG "
                                         "FROM GN_DLOGF ORDER BY RMT_FLAG")),
              (QStringList{QStringLiteral("1|3|77|DEMOC|DEMOC|ZOrvalt|A|Inicio del proceso"),
                           QString::fromUtf8("2|3|77|DEMOC|DEMOC|ZOrvalt|A|Fin: año cerrado")}));
    // The counter keeps the last number handed out, 2 after two flags, not the next one.
    EXPECT_EQ(Filas(qt(), QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT")), QStringList{"2"});
}

// The file is written first, so a failure there uses up no number and leaves no row.
// CerrarBanderas must also cope with a file that was never opened and still drop the query.
TEST_P(GnLibreBaseTest, AFlagWithoutTheOpenFileFailsBeforeAnyRow)
{
    lib.InicBanderas(dir.filePath(QStringLiteral("banderas.txt")), base.get(),
                     QStringLiteral("DEMOC"), fecha(2024, 3, 5));
    EXPECT_THROW(lib.GenerarBandera(QStringLiteral("sin archivo")), rtl::InOutError);
    EXPECT_EQ(Contar(qt(), QStringLiteral("GN_DLOGF")), 0);
    EXPECT_EQ(Contar(qt(), QStringLiteral("GN_CORMT")), 0);
    lib.CerrarBanderas(rtl::DateTime(), rtl::DateTime());
    EXPECT_EQ(lib.gQrTemporalB, nullptr);
}

// --- file names ---------------------------------------------------------------

class GnLibreArchivosTest : public GnLibreTest
{
protected:
    QString ruta(const QString &nombre) const { return dir.filePath(nombre); }
    // An assertion that fails in this helper only leaves the helper; the failure is recorded but
    // the calling test goes on.
    void crear(const QString &nombre, const QByteArray &contenido = "x")
    {
        QFile archivo(ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
    }
    // Holds an exclusive lock on the file until the test ends, as a program
    // using it would.
    void bloquear(const QString &nombre)
    {
        // A flock lock belongs to the open file description, so a second open of the same file
        // conflicts with it even inside this process. LOCK_NB makes a lock already taken fail at
        // once instead of waiting.
        const int fd = ::open(QFile::encodeName(ruta(nombre)).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        // The descriptor has to stay open, since closing it would release the lock.
        bloqueados.push_back(fd);
    }
    void TearDown() override
    {
        for (int fd : bloqueados)
            ::close(fd);
        GnLibreTest::TearDown();
    }

    QTemporaryDir dir;
    std::vector<int> bloqueados;
};

TEST_F(GnLibreArchivosTest, NumberedNameIsTheFirstFreeOrTheFirstExistingNotInUse)
{
    struct Caso {
        const char *nombre;
        QStringList existentes;
        QStringList enUso;
        bool usarExistente;
        const char *esperado;
    };
    // The number goes before the last extension. An extension repeated at the end is dropped
    // first, so out.txt.txt becomes out_001.txt, while out.v2.txt keeps its inner part and becomes
    // out.v2_001.txt. When existing files may be used but the only one is locked, the search goes
    // on to the free out_002.txt.
    const Caso casos[] = {
        {"out.txt", {}, {}, false, "out_001.txt"},
        {"out.txt", {"out_001.txt", "out_002.txt"}, {}, false, "out_003.txt"},
        {"out.txt", {"out_001.txt", "out_002.txt"}, {}, true, "out_001.txt"},
        {"out.txt", {"out_001.txt", "out_002.txt"}, {"out_001.txt"}, true, "out_002.txt"},
        {"out.txt", {"out_001.txt"}, {"out_001.txt"}, true, "out_002.txt"},
        {"out", {}, {}, false, "out_001"},
        {"out.txt.txt", {}, {}, false, "out_001.txt"},
        {"out.txt.txt", {"out_001.txt"}, {}, false, "out_002.txt"},
        {"out.v2.txt", {}, {}, false, "out.v2_001.txt"},
        {"a.b.a", {}, {}, false, "a.b_001.a"},
    };
    int numero = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.esperado);
        // Each case in a folder of its own.
        const QString carpeta = QStringLiteral("caso%1/").arg(++numero);
        ASSERT_TRUE(QDir(dir.path()).mkdir(carpeta));
        for (const QString &existente : caso.existentes)
            crear(carpeta + existente);
        // Runs after the files are created, because bloquear opens them without creating them.
        for (const QString &usado : caso.enUso)
            bloquear(carpeta + usado);
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(ruta(carpeta + QString::fromUtf8(caso.nombre)),
                                              caso.usarExistente),
                  ruta(carpeta + QString::fromUtf8(caso.esperado)));
    }
}

TEST_F(GnLibreArchivosTest, InUseOnlyWhenTheFileExistsAndCannotBeHeldExclusively)
{
    EXPECT_FALSE(lib.ArchivoenUso(ruta(QStringLiteral("no-existe.txt"))));
    crear(QStringLiteral("libre.txt"));
    EXPECT_FALSE(lib.ArchivoenUso(ruta(QStringLiteral("libre.txt"))));
    crear(QStringLiteral("usado.txt"));
    bloquear(QStringLiteral("usado.txt"));
    EXPECT_TRUE(lib.ArchivoenUso(ruta(QStringLiteral("usado.txt"))));
    // A directory exists but cannot be opened for writing, so it is reported as in use, unlike a
    // missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));
    EXPECT_TRUE(lib.ArchivoenUso(ruta(QStringLiteral("carpeta"))));
}

TEST_F(GnLibreArchivosTest, RandomNameTakesThreeDigitsAndKeepsWhatAnExistingFileHolds)
{
    QString elegido;
    lib.GenerarSecuenciaArchivo(ruta(QStringLiteral("err")), QStringLiteral("log"), elegido);
    // The prefix is escaped because a path can contain characters, such as dots, with a meaning in
    // patterns. The name then takes a 0 and two digits, which leaves 100 possible names, 000 to
    // 099.
    const QRegularExpression forma(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(ruta(QStringLiteral("err"))) + QStringLiteral("0\\d\\d\\.log")));
    EXPECT_TRUE(forma.match(elegido).hasMatch()) << s(elegido);

    // Every name exists and can be written: one of them, its content intact.
    for (int i = 0; i < 100; ++i)
        crear(QStringLiteral("err%1.log").arg(i, 3, 10, QChar(u'0')), "contenido");
    lib.GenerarSecuenciaArchivo(ruta(QStringLiteral("err")), QStringLiteral("log"), elegido);
    ASSERT_TRUE(forma.match(elegido).hasMatch()) << s(elegido);
    QFile archivo(elegido);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), QByteArray("contenido"));
}

// With all 100 names blocked, the search must give up with an error instead of drawing names
// forever, and the output argument must keep its earlier value.
TEST_F(GnLibreArchivosTest, RandomSearchEndsWhenNoNameCanBeWritten)
{
    // Directories of every name: they exist and no file can be opened there.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("err%1.log").arg(i, 3, 10, QChar(u'0'))));
    QString elegido = QStringLiteral("sin cambio");
    EXPECT_THROW(
        lib.GenerarSecuenciaArchivo(ruta(QStringLiteral("err")), QStringLiteral("log"), elegido),
        rtl::InOutError);
    EXPECT_EQ(elegido, QStringLiteral("sin cambio"));
}

} // namespace
