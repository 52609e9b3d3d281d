// Record notes: the value text of a key field, the notes a user sees and the
// numbering of new notes read through the real application server (SQLite
// and PostgreSQL), and the notes button against a scripted notes window.
#include "notes/ZNotas.h"
#include "notes/IFrmNotas.h"
#include "notes/UNotas.h"
#include "notes/UNotasDatos.h"

#include "NotasSupport.h"
#include "RemoteSession.h"
#include "ServerProcess.h"
#include "TestDatabases.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "db/LikeLiteral.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/Variant.h"
#include "ui/Resources.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// ---------------------------------------------------------------- value text

struct ValorCaso {
    // Label printed when the row fails, so that a failure in the shared loop can be traced to its
    // case.
    const char *nombre;
    db::FieldDef def;
    rtl::Variant valor;
    const char *texto;
};

// Works on rtl::formatSettings(), which hands out one shared object that the tests overwrite. The
// copy taken in SetUp is put back in TearDown; without it a changed separator would leak into
// later tests.
class TextoValorCampoTest : public ::testing::Test
{
protected:
    void SetUp() override { m_guardados = rtl::formatSettings(); }
    void TearDown() override { rtl::formatSettings() = m_guardados; }

    // Puts the value into a one-field, one-record data set in memory, so the function under test
    // reads a real field of the wanted type. The definition has to be added before
    // createDataSet(), and the record after it.
    static QString Texto(const db::FieldDef &pDef, const rtl::Variant &pValor)
    {
        db::ClientDataSet lCds;
        lCds.fieldDefs().append(pDef);
        lCds.createDataSet();
        lCds.appendRecord({pValor});
        return TextoValorCampo(*lCds.fieldByName(pDef.name));
    }

private:
    rtl::FormatSettings m_guardados;
};

TEST_F(TextoValorCampoTest, FollowsTheFieldTypeUnderTheSpanishSettings)
{
    // Set before any row runs, because the expected texts depend on it: 1234.5 becomes "1234,5",
    // with a decimal comma and no thousands separator.
    rtl::formatSettings() = rtl::FormatSettings::spanish();
    using T = db::FieldType;
    // The last two rows hold a rule of their own: a field type without a text form yields an empty
    // string and no error, even though the field has a value.
    const ValorCaso lCasos[] = {
        {"text kept as it is", {"C", T::String, 10}, QString("Ab c%_"), "Ab c%_"},
        {"small integer", {"C", T::SmallInt}, rtl::Variant(qint16(-42)), "-42"},
        {"integer", {"C", T::Integer}, rtl::Variant(1234567), "1234567"},
        {"float with the decimal comma", {"C", T::Float}, rtl::Variant(1234.5), "1234,5"},
        {"date-time in the default formats",
         {"C", T::DateTime},
         rtl::Variant(rtl::DateTime::encodeDateTime(2026, 3, 7, 9, 5, 0, 0)),
         "07/03/2026 9:05:00"},
        {"a 64-bit integer gives no text", {"C", T::LargeInt}, rtl::Variant(qint64(7)), ""},
        {"a Boolean gives no text", {"C", T::Boolean}, rtl::Variant(true), ""},
    };
    for (const ValorCaso &lCaso : lCasos)
        EXPECT_EQ(Texto(lCaso.def, lCaso.valor), QString::fromUtf8(lCaso.texto)) << lCaso.nombre;
}

// The text of a Float key is not fixed by its value: 2.25 reads "2.25" or "2,25" depending on the
// separator in force when the function is called. The setting changes between two calls here, so a
// result or separator kept from the first would fail the second.
TEST_F(TextoValorCampoTest, AFloatKeyDependsOnTheDefaultNumberFormat)
{
    const db::FieldDef lDef{"C", db::FieldType::Float};
    rtl::formatSettings().decimalSeparator = u'.';
    EXPECT_EQ(Texto(lDef, 2.25), QStringLiteral("2.25"));
    rtl::formatSettings().decimalSeparator = u',';
    EXPECT_EQ(Texto(lDef, 2.25), QStringLiteral("2,25"));
}

// Each wildcard gets a backslash in front, and a backslash is itself doubled, or it would escape
// the character after it. The literals are C++-escaped: the input C:\x has one backslash and the
// result C:\\x has two.
TEST(LiteralLikeTest, EscapesTheWildcardsAndTheEscapeCharacter)
{
    const std::pair<const char *, const char *> lCasos[] = {{"FrmOrvalt", "FrmOrvalt"},
                                                            {"50%", "50\\%"},
                                                            {"A_B", "A\\_B"},
                                                            {"C:\\x", "C:\\\\x"},
                                                            {"", ""}};
    for (const auto &[lEntrada, lSalida] : lCasos)
        EXPECT_EQ(db::likeLiteral(QString::fromUtf8(lEntrada)), QString::fromUtf8(lSalida))
            << lEntrada;
}

// Covers the overload that takes an already read maximum. A maximum over no rows is null in SQL,
// so null starts the numbering at 1, an unassigned Variant counts the same, and 5 gives 6.
TEST(SiguienteNumeroNotaTest, OneMoreThanTheMaximumOrOne)
{
    EXPECT_EQ(SiguienteNumeroNota(rtl::Variant::null()), 1);
    EXPECT_EQ(SiguienteNumeroNota(rtl::Variant()), 1);
    EXPECT_EQ(SiguienteNumeroNota(rtl::Variant(5)), 6);
}

// ------------------------------------------------- scope and numbering on the server

struct Nota {
    const char *forma;
    int numero;
    const char *campo; // nullptr: form-level
    // Null together with campo on form-level notes; otherwise the text of the key value the note
    // belongs to.
    const char *valor;
    const char *autor;
    // "U" notes are seen by their author alone, "G" notes by other users too.
    const char *tipo;
    // Stored in USU_ALTE. Being named here does not let a user see a "U" note: note 3 names
    // NOTAUSB, who is still expected not to find it.
    const char *alterno;
};

// Notes of form keys no demo row uses. NOTAUSA writes them; NOTAUSB reads.
const Nota kNotas[] = {
    {"FrmNotasPrueba", 1, nullptr, nullptr, "NOTAUSA", "U", "NOTAUSA"},
    {"FrmNotasPrueba", 2, "COD_EMPL", "1234", "NOTAUSA", "G", "NOTAUSA"},
    {"FrmNotasPrueba", 3, "COD_EMPL", "999", "NOTAUSA", "U", "NOTAUSB"},
    {"FrmNotasPrueba", 4, "COD_EMPL", "50%", "NOTAUSA", "G", "NOTAUSA"},
    {"Frm_NotasOtra", 1, nullptr, nullptr, "NOTAUSA", "G", "NOTAUSA"},
    {"FrmNotasNumero", 1, nullptr, nullptr, "NOTAUSA", "U", "NOTAUSA"},
    {"FrmNotasNumero", 5, nullptr, nullptr, "NOTAUSA", "U", "NOTAUSA"},
    {"FrmNotasNumeroX", 9, nullptr, nullptr, "NOTAUSA", "U", "NOTAUSA"},
};

// A null pointer becomes a null QVariant of string type, which binds as SQL NULL. An empty string
// would be a different value in CAM_NOTA and CON_CAMP, and a form-level note is stored with NULL
// in both.
QVariant Texto(const char *pTexto)
{
    return pTexto ? QVariant(QString::fromUtf8(pTexto)) : QVariant(QMetaType(QMetaType::QString));
}

// Writes straight to the database, past the application server, so the tests don't depend on the
// server's own way of saving. It returns void because the ASSERT macros can only be used in such a
// function.
void PrepararNotas(testserver::ServerProcess &pServidor)
{
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    {
        // The inner block destroys the query before its connection is closed below; Qt expects no
        // query to be still using a connection that is removed.
        QSqlQuery lQuery(lBase);
        // The server and its data outlive a single test, so old rows go first and every test
        // starts from the same eight notes. The pattern takes in Frm_NotasOtra as well as the
        // FrmNotas keys; a new key in kNotas has to fit it too.
        ASSERT_TRUE(lQuery.exec("DELETE FROM GN_NOTAS WHERE FOR_NOTA LIKE 'Frm%Notas%'"))
            << lQuery.lastError().text().toStdString();
        for (const Nota &lNota : kNotas) {
            // The placeholders are positional, so the addBindValue calls must keep the order of
            // the column list. The fixed 'Tema' sits between the fourth and fifth placeholder and
            // takes no bound value.
            lQuery.prepare("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, "
                           "TEM_NOTA, USU_NOTA, TIP_ALER, USU_ALTE, ALE_NOTA, MOS_NOTA) "
                           "VALUES (?, ?, ?, ?, 'Tema', ?, ?, ?, 'N', 'S')");
            lQuery.addBindValue(Texto(lNota.forma));
            lQuery.addBindValue(lNota.numero);
            lQuery.addBindValue(Texto(lNota.campo));
            lQuery.addBindValue(Texto(lNota.valor));
            lQuery.addBindValue(Texto(lNota.autor));
            lQuery.addBindValue(Texto(lNota.tipo));
            lQuery.addBindValue(Texto(lNota.alterno));
            ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        }
    }
    testdb::close(lBase);
}

// Runs each test once per database engine. The server is shared, while the notes are rewritten and
// the connection is opened anew for each test.
class NotasServidorTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        testserver::ServerProcess &lServidor = testserver::sharedServer(GetParam());
        PrepararNotas(lServidor);
        m_conexion = notastest::Conectar(lServidor, QStringLiteral("DEMOC"));
    }

    // Owned by the fixture and lent to the data sets as a plain pointer. Those are locals of the
    // test bodies, so they are gone before the connection is.
    std::unique_ptr<SDCOMConnection> m_conexion;
};

struct AlcanceCaso {
    const char *nombre;
    // Filled in the order user, form key, field name, value text.
    TAlcanceNotas alcance;
    bool existen;
};

// A note counts when its form key, field and value all match and it is either generic or written
// by the user. For value 999, NOTAUSA finds note 3 as its author, while NOTAUSB finds nothing
// because the note is of type "U".
TEST_P(NotasServidorTest, AUserSeesOwnAndGenericNotesOfTheKey)
{
    // Near misses matter as much as hits. "99" must not find "999", so values match whole; "5%"
    // must not find the stored "50%", which it would as a pattern. With a blank field name the
    // value 999 is ignored and form note 1 is the one found.
    const AlcanceCaso lCasos[] = {
        {"own user note of the form", {"NOTAUSA", "FrmNotasPrueba", "", ""}, true},
        {"upper-cased on both sides", {"notausa", "frmnotasprueba", "", ""}, true},
        {"another user's note is not seen", {"NOTAUSB", "FrmNotasPrueba", "", ""}, false},
        {"generic record note", {"NOTAUSB", "FrmNotasPrueba", "COD_EMPL", "1234"}, true},
        {"alternate user of a user note", {"NOTAUSB", "FrmNotasPrueba", "COD_EMPL", "999"}, false},
        {"author of that note", {"NOTAUSA", "FrmNotasPrueba", "COD_EMPL", "999"}, true},
        {"another record", {"NOTAUSA", "FrmNotasPrueba", "COD_EMPL", "99"}, false},
        {"another field", {"NOTAUSA", "FrmNotasPrueba", "COD_EMPR", "999"}, false},
        {"blank field name is a form note", {"NOTAUSA", "FrmNotasPrueba", "  ", "999"}, true},
        {"a value with % matches itself", {"NOTAUSB", "FrmNotasPrueba", "COD_EMPL", "50%"}, true},
        {"% in the value is no wildcard", {"NOTAUSB", "FrmNotasPrueba", "COD_EMPL", "5%"}, false},
        {"_ in a form key matches itself", {"NOTAUSB", "Frm_NotasOtra", "", ""}, true},
        {"_ in a form key is no wildcard", {"NOTAUSB", "FrmXNotasOtra", "", ""}, false},
        {"a key without notes", {"NOTAUSA", "FrmNotasNinguna", "", ""}, false},
    };
    for (const AlcanceCaso &lCaso : lCasos)
        EXPECT_EQ(ExistenNotasEnAlcance(m_conexion.get(), lCaso.alcance), lCaso.existen)
            << lCaso.nombre;
}

// Reads the notes themselves where the previous test only asks whether there are some, so the two
// ways of applying the scope cannot drift apart. No case expects more than one note, so the order
// of the list is not tested.
TEST_P(NotasServidorTest, TheListHoldsTheSameNotesTheCountSees)
{
    struct Caso {
        TAlcanceNotas alcance;
        std::vector<int> numeros;
    };
    // The third case also writes the field name in lower case: "cod_empl" still finds note 2,
    // stored under COD_EMPL.
    const Caso lCasos[] = {
        {{"NOTAUSA", "FrmNotasPrueba", "", ""}, {1}},
        {{"NOTAUSB", "FrmNotasPrueba", "", ""}, {}},
        {{"NOTAUSB", "frmnotasprueba", "cod_empl", "1234"}, {2}},
        {{"NOTAUSB", "FrmNotasPrueba", "COD_EMPL", "999"}, {}},
        {{"NOTAUSA", "FrmNotasPrueba", "COD_EMPL", "999"}, {3}},
    };
    for (const Caso &lCaso : lCasos) {
        SClientDataSet lQryGnNotas;
        PrepararNotasEnAlcance(lQryGnNotas, m_conexion.get(), lCaso.alcance);
        lQryGnNotas.open();
        std::vector<int> lNumeros;
        for (lQryGnNotas.first(); !lQryGnNotas.eof(); lQryGnNotas.next())
            lNumeros.push_back(lQryGnNotas.fieldByName("RMT_NOTA")->asInteger());
        EXPECT_EQ(lNumeros, lCaso.numeros)
            << lCaso.alcance.Usuario.toStdString() << " " << lCaso.alcance.Valor.toStdString();
        // Checked for the empty lists too: the columns must be there even when no note matches.
        EXPECT_EQ(lQryGnNotas.fieldCount(), ColumnasGnNotas().size());
    }
}

// Saving must locate the row by its key columns only. If the old values of other columns were
// compared as well, the change made by the other user in between would leave no row to update.
TEST_P(NotasServidorTest, ASavedNoteIsFoundByItsKeyAlone)
{
    SClientDataSet lQryGnNotas;
    PrepararNotasEnAlcance(lQryGnNotas, m_conexion.get(),
                           {"NOTAUSA", "FrmNotasPrueba", "COD_EMPL", "999"});
    lQryGnNotas.open();
    // Stops the test here if note 3 was not loaded, since the edit below works on the current
    // record.
    ASSERT_EQ(lQryGnNotas.recordCount(), 1);

    // Another user changes a column of the row meanwhile.
    testserver::ServerProcess &lServidor = testserver::sharedServer(GetParam());
    // A second connection, directly to the database, plays the other user; the data set opened
    // above still holds the old column values.
    QSqlDatabase lBase = testdb::openExisting(lServidor.dialect(), lServidor.databaseUrl());
    {
        QSqlQuery lQuery(lBase);
        ASSERT_TRUE(lQuery.exec("UPDATE GN_NOTAS SET DES_NOT1 = 'Otra línea', USU_ALTE = "
                                "'DEMOC' WHERE FOR_NOTA = 'FrmNotasPrueba' AND RMT_NOTA = 3"))
            << lQuery.lastError().text().toStdString();
    }

    lQryGnNotas.edit();
    lQryGnNotas.fieldByName("TEM_NOTA")->setAsString(QStringLiteral("Tema cambiado"));
    // The database is read right after this with no further call, so post() itself has to carry
    // the change to the server.
    lQryGnNotas.post();

    {
        QSqlQuery lQuery(lBase);
        ASSERT_TRUE(lQuery.exec("SELECT TEM_NOTA, DES_NOT1 FROM GN_NOTAS WHERE FOR_NOTA = "
                                "'FrmNotasPrueba' AND RMT_NOTA = 3"));
        ASSERT_TRUE(lQuery.next());
        EXPECT_EQ(lQuery.value(0).toString().trimmed(), QStringLiteral("Tema cambiado"));
        // The other user's text survives, so the stale DES_NOT1 held by the data set was not
        // written back with the new TEM_NOTA.
        EXPECT_EQ(lQuery.value(1).toString().trimmed(), QStringLiteral("Otra línea"));
    }
    testdb::close(lBase);
}

// FrmNotasNumero holds 1 and 5 and gives 6: gaps are not filled, and the 9 of the longer key
// FrmNotasNumeroX does not count. "FrmNotasNumer_" gives 1; read as a pattern it would match
// FrmNotasNumero and give 6.
TEST_P(NotasServidorTest, ANewNoteGetsTheLargestNumberOfItsKeyPlusOne)
{
    EXPECT_EQ(SiguienteNumeroNota(m_conexion.get(), QStringLiteral("FrmNotasNumero")), 6);
    EXPECT_EQ(SiguienteNumeroNota(m_conexion.get(), QStringLiteral("FrmNotasNumeroX")), 10);
    EXPECT_EQ(SiguienteNumeroNota(m_conexion.get(), QStringLiteral("FrmNotasNumer_")), 1);
    EXPECT_EQ(SiguienteNumeroNota(m_conexion.get(), QStringLiteral("FrmNotasNinguna")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, NotasServidorTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// ------------------------------------------------------------ the notes button

// One call the button made to the notes window.
struct Llamada {
    QString operacion; // "PGenerarNotas" or "PExistenNotas"
    QObject *owner;
    // The text arguments in the order of the call; the owner is kept apart and the connection is
    // not recorded.
    QStringList argumentos;
    bool referenciada; // the window was the module-wide reference during the call
};

// Script and log shared by the fixture and its windows. A window lives only for one action of the
// button, so what it saw has to be kept outside it.
struct Guion {
    // One sequence for the button's OnClick, the data set's own handlers and the window calls, so
    // that their relative order can be checked.
    std::vector<QString> eventos;
    std::vector<Llamada> llamadas;
    int creadas = 0;
    int liberadas = 0;
    // The owner given to the factory, as opposed to Llamada::owner, which is passed with each
    // call.
    QObject *ownerVentana = nullptr;
    // The answer the next PExistenNotas will give.
    bool existen = true;
};

// Stands in for the real notes window: it shows nothing, logs each call and gives the scripted
// answer. Construction and destruction are counted to reveal a window that is not freed.
class FrmNotasGuion : public IFrmNotas
{
public:
    explicit FrmNotasGuion(Guion &pGuion) : m_guion(pGuion) { ++m_guion.creadas; }
    ~FrmNotasGuion() override { ++m_guion.liberadas; }

    void PGenerarNotas(QObject *pOwner, SDCOMConnection *, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pTituloForma,
                       const QString &pNombreCampo, const QString &pTituloCampo,
                       const QString &pTemaCampo) override
    {
        Anotar(
            "PGenerarNotas", pOwner,
            {pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo, pTemaCampo});
    }
    bool PExistenNotas(QObject *pOwner, SDCOMConnection *, const QString &pCodigoUsuario,
                       const QString &pNombreForma, const QString &pNombreCampo,
                       const QString &pTemaCampo, const QString &pAliasName) override
    {
        Anotar("PExistenNotas", pOwner,
               {pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo, pAliasName});
        return m_guion.existen;
    }

private:
    // Compares gFrmNotas with this window while the call is running; afterwards the reference is
    // expected to be null again, so it could not be checked later.
    void Anotar(const char *pOperacion, QObject *pOwner, const QStringList &pArgumentos)
    {
        m_guion.eventos.push_back(QString::fromUtf8(pOperacion));
        m_guion.llamadas.push_back(
            {QString::fromUtf8(pOperacion), pOwner, pArgumentos, gFrmNotas == this});
    }

    Guion &m_guion;
};

class ZNotasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaces the factory for the whole module and captures the fixture, so it must not stay
        // registered after the test; TearDown registers another one. The caller receives a
        // unique_ptr and with it the duty to free the window.
        RegistrarFabricaFrmNotas([this](QObject *pOwner) -> std::unique_ptr<IFrmNotas> {
            m_guion.ownerVentana = pOwner;
            return std::make_unique<FrmNotasGuion>(m_guion);
        });
        m_boton = new TZNotas(&m_forma);
        m_boton->SetUsuario(QStringLiteral("DEMOC"));
        m_boton->SetForma(QStringLiteral("FrmOrvalt"));
        m_boton->SetTituloForma(QStringLiteral("Exportación de movimientos"));
        m_boton->OnClick = [this](TZNotas &) { m_guion.eventos.push_back("OnClick"); };
    }
    // The module's own window opens notes again for the tests that follow.
    void TearDown() override { RegistrarFrmNotas(); }

    // A data set of one key field with the given values, on its first record.
    void Registros(db::ClientDataSet &pCds, const QList<rtl::Variant> &pValores)
    {
        pCds.fieldDefs().append(db::FieldDef{"COD_EMPL", db::FieldType::Integer});
        pCds.createDataSet();
        // The field exists only once createDataSet() has run. This label is what the button passes
        // on as the field title.
        pCds.fieldByName("COD_EMPL")->setDisplayLabel(QStringLiteral("Identificación"));
        for (const rtl::Variant &lValor : pValores)
            pCds.appendRecord({lValor});
        // Appending moves the cursor, so it is put back for the tests that step through the
        // records from the first one.
        pCds.first();
    }

    // Returns the arguments of the first matching call, not the latest, so tests clear the log or
    // look at back() when they want a later one. The placeholder makes a missing call show up as a
    // readable mismatch.
    QStringList Argumentos(const char *pOperacion) const
    {
        for (const Llamada &lLlamada : m_guion.llamadas)
            if (lLlamada.operacion == QString::fromUtf8(pOperacion))
                return lLlamada.argumentos;
        return {QStringLiteral("<no call>")};
    }

    // Holds after success and after an exception alike: as many windows freed as created, no
    // reference left behind, and each recorded call made while the reference was set.
    void EsperarVentanasLiberadas() const
    {
        EXPECT_EQ(m_guion.creadas, m_guion.liberadas);
        EXPECT_EQ(gFrmNotas, nullptr);
        for (const Llamada &lLlamada : m_guion.llamadas)
            EXPECT_TRUE(lLlamada.referenciada) << lLlamada.operacion.toStdString();
    }

    // Declared before m_forma and so destroyed after it, which keeps the log alive while the form
    // and its button go.
    Guion m_guion;
    QWidget m_forma;
    TZNotas *m_boton = nullptr;
};

TEST_F(ZNotasTest, StartsAsASmallFlatButtonWithoutNotes)
{
    EXPECT_EQ(m_boton->size(), QSize(28, 28));
    EXPECT_TRUE(m_boton->autoRaise());
    EXPECT_FALSE(m_boton->MuestraNotas());
    // Compared as images, pixel by pixel at the button's icon size, so a scaled picture would fail
    // as well as a wrong one.
    EXPECT_EQ(m_boton->icon().pixmap(m_boton->iconSize()).toImage(),
              ui::resourcePicture("NOTAS").toImage());
    m_boton->AsignarImagen(true);
    EXPECT_EQ(m_boton->icon().pixmap(m_boton->iconSize()).toImage(),
              ui::resourcePicture("NOTASB").toImage());
}

TEST_F(ZNotasTest, AFormLevelClickOpensTheFormNotesThenRefreshesThePicture)
{
    db::ClientDataSet lCds;
    Registros(lCds, {rtl::Variant(7)});
    m_boton->SetDataSet(&lCds); // no field: the record plays no part
    // Cleared after SetDataSet, so that only what the click causes is compared.
    m_guion.eventos.clear();
    m_guion.llamadas.clear();

    // Qt's own click() is used here, which covers the way from a real press to the notes; the
    // other tests call Click() directly.
    m_boton->click();

    EXPECT_EQ(m_guion.eventos, (std::vector<QString>{"OnClick", "PGenerarNotas", "PExistenNotas"}));
    EXPECT_EQ(Argumentos("PGenerarNotas"),
              (QStringList{"DEMOC", "FrmOrvalt", "Exportación de movimientos", "", "", ""}));
    EXPECT_EQ(Argumentos("PExistenNotas"), (QStringList{"DEMOC", "FrmOrvalt", "", "", ""}));
    EXPECT_EQ(m_guion.ownerVentana, &m_forma);
    EXPECT_EQ(m_guion.llamadas.front().owner, &m_forma);
    // The scripted answer is true by default, and the button takes it over once the notes window
    // has been shown.
    EXPECT_TRUE(m_boton->MuestraNotas());
    EsperarVentanasLiberadas();
}

// The value text goes to PExistenNotas twice, as value and as alias. Null does not stop a click:
// both calls are still made, with empty text.
TEST_F(ZNotasTest, ARecordClickPassesTheFieldTitleAndValueText)
{
    struct Caso {
        const char *nombre;
        rtl::Variant valor;
        QStringList generar;
        QStringList existen;
    };
    const Caso lCasos[] = {
        {"a value: its text, also as alias",
         rtl::Variant(1234),
         {"DEMOC", "FrmOrvalt", "Exportación de movimientos", "COD_EMPL", "Identificación", "1234"},
         {"DEMOC", "FrmOrvalt", "COD_EMPL", "1234", "1234"}},
        {"a null value: empty text and alias",
         rtl::Variant::null(),
         {"DEMOC", "FrmOrvalt", "Exportación de movimientos", "COD_EMPL", "Identificación", ""},
         {"DEMOC", "FrmOrvalt", "COD_EMPL", "", ""}},
    };
    for (const Caso &lCaso : lCasos) {
        db::ClientDataSet lCds;
        Registros(lCds, {lCaso.valor});
        m_boton->SetDataSet(&lCds);
        m_boton->SetCampo(QStringLiteral("COD_EMPL"));
        m_guion.llamadas.clear();
        // False for 1234 and true for null, so the picture has to follow the answer and not
        // whether the record has a value.
        m_guion.existen = lCaso.valor.isNull();
        m_boton->Click();
        EXPECT_EQ(Argumentos("PGenerarNotas"), lCaso.generar) << lCaso.nombre;
        EXPECT_EQ(Argumentos("PExistenNotas"), lCaso.existen) << lCaso.nombre;
        EXPECT_EQ(m_boton->MuestraNotas(), m_guion.existen) << lCaso.nombre;
        // Detaches the button before lCds is destroyed at the end of the round.
        m_boton->SetDataSet(nullptr);
    }
    EsperarVentanasLiberadas();
}

// The window is created before the data set is checked, hence one creation and no calls. The
// exception must still free it and reset the reference.
TEST_F(ZNotasTest, AFieldWithoutDataSetIsRefusedAndTheWindowFreed)
{
    m_boton->SetCampo(QStringLiteral("COD_EMPL"));
    try {
        m_boton->Click();
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &lError) {
        EXPECT_EQ(lError.message(), QStringLiteral("La propiedad DataSet no ha sido asiganda."));
    }
    EXPECT_TRUE(m_guion.llamadas.empty());
    EXPECT_EQ(m_guion.creadas, 1);
    EsperarVentanasLiberadas();
}

// Always asks about the form: a field without a data set, an error for a click, is ignored here.
// The window's owner is the application, not the form, and two calls give two answers, so nothing
// is cached.
TEST_F(ZNotasTest, ExistenNotasTestsFormNotesWhateverTheField)
{
    m_boton->SetCampo(QStringLiteral("COD_EMPL"));
    m_guion.existen = false;
    EXPECT_FALSE(m_boton->ExistenNotas());
    m_guion.existen = true;
    EXPECT_TRUE(m_boton->ExistenNotas());
    EXPECT_EQ(Argumentos("PExistenNotas"), (QStringList{"DEMOC", "FrmOrvalt", "", "", ""}));
    EXPECT_EQ(m_guion.ownerVentana, QCoreApplication::instance());
    EXPECT_FALSE(m_boton->MuestraNotas()); // the host sets the picture from the answer
    EsperarVentanasLiberadas();
}

TEST_F(ZNotasTest, ScrollAndPostRefreshThePictureAfterTheDataSetsOwnHandlers)
{
    db::ClientDataSet lCds;
    Registros(lCds, {rtl::Variant(11), rtl::Variant::null(), rtl::Variant(33)});
    // Both handlers are set before the button is attached, so it has to call them on and not
    // replace them.
    lCds.afterScroll = [this](db::DataSet &) { m_guion.eventos.push_back("propio scroll"); };
    lCds.afterPost = [this](db::DataSet &) { m_guion.eventos.push_back("propio post"); };
    m_boton->SetDataSet(&lCds);
    lCds.last(); // no field yet: the record plays no part
    EXPECT_EQ(m_guion.creadas, 0);
    lCds.first();
    m_boton->SetCampo(QStringLiteral("COD_EMPL"));
    m_guion.eventos.clear();

    // Set to true before stepping onto the null value, so that a refresh made there by mistake
    // would turn the picture on and be caught.
    m_guion.existen = true;
    lCds.next(); // onto the null value: the picture stays
    EXPECT_EQ(m_guion.eventos, (std::vector<QString>{"propio scroll"}));
    EXPECT_FALSE(m_boton->MuestraNotas());

    lCds.next();
    // The call log has not been cleared since the start, so this first call being for 33 also
    // shows that SetCampo on record 11 asked nothing.
    EXPECT_EQ(Argumentos("PExistenNotas"),
              (QStringList{"DEMOC", "FrmOrvalt", "COD_EMPL", "33", "33"}));
    EXPECT_TRUE(m_boton->MuestraNotas());

    m_guion.eventos.clear();
    m_guion.existen = false;
    lCds.edit();
    // The picture must follow the value as posted: 44 is looked up, not the earlier 33, and the
    // answer false switches it off.
    lCds.fieldByName("COD_EMPL")->setAsInteger(44);
    lCds.post();
    EXPECT_EQ(m_guion.eventos, (std::vector<QString>{"propio post", "PExistenNotas"}));
    EXPECT_FALSE(m_boton->MuestraNotas());
    EXPECT_FALSE(m_guion.llamadas.back().argumentos.isEmpty());
    // Index 3 is the value text. The latest call is needed here because the one for 33 is still in
    // the log.
    EXPECT_EQ(m_guion.llamadas.back().argumentos.at(3), QStringLiteral("44"));
    EsperarVentanasLiberadas();

    // The data set keeps its own handlers once the button is gone.
    delete m_boton;
    m_guion.eventos.clear();
    // Moves from the last record to the first, which fires a scroll: only the data set's own
    // handler may answer, with no call into the deleted button.
    lCds.first();
    EXPECT_EQ(m_guion.eventos, (std::vector<QString>{"propio scroll"}));
}

// An empty factory replaces the one from SetUp. The click must end in an exception and not pass
// silently, and must leave no reference behind.
TEST_F(ZNotasTest, WithoutANotesWindowTheClickFails)
{
    RegistrarFabricaFrmNotas({});
    EXPECT_THROW(m_boton->Click(), rtl::Exception);
    EXPECT_EQ(gFrmNotas, nullptr);
}

} // namespace
