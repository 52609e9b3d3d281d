// The module's entry: the split of the host's parameter text and of its
// version argument, the session values an entry call fills, the order in
// which the module's objects are created and freed, and the form's sizing.

#include "entry/COrvalt.h"
#include "export/DOrvalt.h"
#include "export/forms/UOrvalt.h"
#include "library/UGnLibre.h"

#include "rtl/Exception.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QStringList>

#include <vector>

namespace
{

// One case: the text handed to the function, the condition expected to be left in that text, and
// the tokens expected in gLstParametros.
struct CasoParametros {
    const char *texto;
    const char *condicion;
    std::vector<const char *> restantes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CasoParametros. A failed case then shows its text in brackets, which keeps leading and trailing
// blanks visible.
void PrintTo(const CasoParametros &c, std::ostream *os)
{
    *os << '[' << c.texto << ']';
}

class SepararParametrosTest : public ::testing::TestWithParam<CasoParametros>
{
};

TEST_P(SepararParametrosTest, TakesTheLowestAndTokenAsTheCondition)
{
    const CasoParametros &c = GetParam();
    QString texto = QString::fromUtf8(c.texto);
    // The argument is both input and output: the whole parameter text goes in, and only the
    // condition, or nothing, comes out. The other tokens go to the global list, so both places are
    // checked.
    SepararParametros(texto);

    EXPECT_EQ(texto.toStdString(), c.condicion);
    // A hard stop, because the comparison below dereferences the optional, which is undefined when
    // it holds no list.
    ASSERT_TRUE(gLstParametros.has_value());
    QStringList esperados;
    for (const char *token : c.restantes)
        esperados.append(QString::fromUtf8(token));
    EXPECT_EQ(*gLstParametros, esperados);
}

// When two phrases both count as conditions, neither stays in the list: the one that loses is
// dropped, not kept as a parameter. In the case with "uno", runs of blanks between tokens give no
// empty tokens, and the phrase loses its outer blanks while the one inside 'a b' stays.
INSTANTIATE_TEST_SUITE_P(Cases, SepararParametrosTest,
                         ::testing::Values(
                             // Plain words, none a condition.
                             CasoParametros{"A B C", "", {"A", "B", "C"}},
                             // A quoted phrase is one token, without its quotes.
                             CasoParametros{"X1 \"AND COD_EMPR = 3\"", "AND COD_EMPR = 3", {"X1"}},
                             // Walking from the last token, the first phrase is the last to win.
                             CasoParametros{"\"and x = 1\" \"AND y = 2\"", "and x = 1", {}},
                             // Any token that begins with AND counts, whatever follows.
                             CasoParametros{"ANDROID uno", "ANDROID", {"uno"}},
                             CasoParametros{"uno  dos   \"  AND z = 'a b'  \"  tres",
                                            "AND z = 'a b'",
                                            {"uno", "dos", "tres"}},
                             // A single word is read as the last word of the text.
                             CasoParametros{"AND", "AND", {}},
                             // An unclosed quote leaves an empty phrase and reads on.
                             CasoParametros{"\"AND abc", "AND", {"", "abc"}}));

// The list is global and outlives a call. After "A B" and then "C" it must hold just C; a function
// that appended would leave A, B and C.
TEST(SepararParametros, EveryCallStartsANewList)
{
    QString primero = QStringLiteral("A B");
    SepararParametros(primero);
    QString segundo = QStringLiteral("C");
    SepararParametros(segundo);
    EXPECT_EQ(*gLstParametros, QStringList{QStringLiteral("C")});
}

// One case: the raw version argument and the two parts expected in gStVersionCliente and
// gStFechaCliente.
struct CasoVersion {
    const char *argumento;
    const char *version;
    const char *fecha;
};

class SepararVersionFechaTest : public ::testing::TestWithParam<CasoVersion>
{
};

// Both results are globals, written again by each call. A part that the argument lacks must come
// out empty, not keep the value of the call before.
TEST_P(SepararVersionFechaTest, SplitsAtTheFirstTwoSemicolons)
{
    const CasoVersion &c = GetParam();
    SepararVersionFecha(QString::fromUtf8(c.argumento));
    EXPECT_EQ(gStVersionCliente.toStdString(), c.version);
    EXPECT_EQ(gStFechaCliente.toStdString(), c.fecha);
}

// "7.1;a;b" gives version 7.1 and date a: whatever follows the second semicolon is dropped. No
// form of date is asked for, since "a" is taken as it comes.
INSTANTIATE_TEST_SUITE_P(Cases, SepararVersionFechaTest,
                         ::testing::Values(CasoVersion{"7.1", "7.1", ""},
                                           CasoVersion{"7.1;2020-01-31", "7.1", "2020-01-31"},
                                           CasoVersion{"7.1;a;b", "7.1", "a"},
                                           CasoVersion{";;", "", ""},
                                           CasoVersion{"7.1;", "7.1", ""},
                                           CasoVersion{"", "", ""}));

// An entry call and its release, as the host makes them. The form's start
// cannot reach the server named here: the error window it shows is answered.
class EntradaTest : public ::testing::Test
{
protected:
    // The module's objects are global, so each test has to leave none behind for the next. Tests
    // that release the module themselves reach this as a second release, which must do nothing.
    void TearDown() override { TerminarModulo(); }

    // As a member of the fixture it exists before the test body and is destroyed after TearDown,
    // so windows shown while the module starts or ends find it in place.
    ui::MessageScript m_guion;

    // Builds the host's arguments in the order the entry takes them; a test varies just the
    // parameter text. The last value carries a third part, x, which must not turn up in the
    // client's date.
    static TArgumentosEntrada Argumentos(const QString &pStParametros)
    {
        return {QStringLiteral("ignorado"),
                QStringLiteral("DCOM"),
                QStringLiteral("sesion-menu"),
                QStringLiteral("servidor:8211"),
                QStringLiteral("DEMOC"),
                QStringLiteral("dato-sesion"),
                QStringLiteral("12C"),
                pStParametros,
                QStringLiteral("7.1;2020-01-31;x")};
    }
};

// The parameter text is split on the way in: its quoted phrase ends in gStCondicion and X1 in the
// list. The last five values in the table are not among the arguments, so they must hold whatever
// the host passes.
TEST_F(EntradaTest, FillsTheSessionValuesFromTheArguments)
{
    IniciarModulo(Argumentos(QStringLiteral("X1 \"AND COD_EMPR = 3\"")));

    struct Valor {
        const char *nombre;
        // A reference to the global itself, not a copy; the name beside it serves the failure
        // message.
        const QString &valor;
        const char *esperado;
    };
    for (const Valor &v : std::initializer_list<Valor>{
             {"gStTipoConexion", gStTipoConexion, "DCOM"},
             {"gStSesionMenu", gStSesionMenu, "sesion-menu"},
             {"gStServidor", gStServidor, "servidor:8211"},
             {"gStUsuarioMenu", gStUsuarioMenu, "DEMOC"},
             {"gStDatoSesion", gStDatoSesion, "dato-sesion"},
             {"gStEmpresaTipo", gStEmpresaTipo, "12C"},
             {"gStCondicion", gStCondicion, "AND COD_EMPR = 3"},
             {"gStVersionCliente", gStVersionCliente, "7.1"},
             {"gStFechaCliente", gStFechaCliente, "2020-01-31"},
             {"gStServerGUID", gStServerGUID, "{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}"},
             {"gStServerName", gStServerName, "ZOrvalt.ZOrvaltDmr"},
             {"gStServerGUIDNet", gStServerGUIDNet, "{EAF46695-FA22-4612-BA90-F218CBD6FE59}"},
             {"gStServerNameNet", gStServerNameNet, "ZOrvaltBD.ZOrvalt"},
             {"gStPublicKeyToken", gStPublicKeyToken, "f41e0b2957cd6e08"}})
        EXPECT_EQ(v.valor.toStdString(), v.esperado) << v.nombre;
    EXPECT_EQ(*gLstParametros, QStringList{QStringLiteral("X1")});
}

TEST_F(EntradaTest, ABlankParameterTextStaysAsItIsAndIsNotSplit)
{
    // Emptied first, so that a list found afterwards can only come from this call and not from an
    // earlier test.
    gLstParametros.reset();
    IniciarModulo(Argumentos(QStringLiteral("   ")));
    EXPECT_EQ(gStCondicion, QStringLiteral("   "));
    EXPECT_FALSE(gLstParametros.has_value());
}

TEST_F(EntradaTest, CreatesTheDataModulesThenTheShownFormAndReturnsItsWindow)
{
    const WId lVentana = IniciarModulo(Argumentos(QString()));

    ASSERT_NE(lVentana, WId(0));
    // QWidget::find turns a native window handle back into its widget, which proves that the
    // handle returned to the host is the form's own.
    EXPECT_EQ(QWidget::find(lVentana), gFrmProceso.data());
    EXPECT_TRUE(gFrmProceso->isVisible());
    QStringList lClases;
    for (const QObject *lComponente : moduleApplication().components())
        lClases.append(QString::fromLatin1(lComponente->metaObject()->className()));
    // Only the last three components are compared, so that others the application may already own
    // do not matter. Their order shows the two data modules created before the form that uses
    // them.
    EXPECT_EQ(lClases.mid(lClases.size() - 3),
              (QStringList{QStringLiteral("TDtmOrvalt"), QStringLiteral("TDtmGnLibre"),
                           QStringLiteral("TFrmOrvalt")}));
    EXPECT_EQ(DtmOrvalt->Forma(), gFrmProceso.data());
}

// Notes, in order, the close of a form and the end of the objects it watches.
class Testigo : public QObject
{
public:
    QStringList orden;

    // The name is kept twice: as a property, which the event filter reads from the live object,
    // and by value in the lambda, because the object is already being destroyed when that one
    // runs. Passing this as context drops the connection if the witness goes first.
    void Vigilar(QObject *pObjeto, const QString &pStNombre)
    {
        pObjeto->installEventFilter(this);
        pObjeto->setProperty("testigo", pStNombre);
        QObject::connect(pObjeto, &QObject::destroyed, this,
                         [this, pStNombre] { orden.append(pStNombre + QStringLiteral(" libre")); });
    }

protected:
    bool eventFilter(QObject *pObjeto, QEvent *pEvento) override
    {
        if (pEvento->type() == QEvent::Close)
            orden.append(pObjeto->property("testigo").toString() + QStringLiteral(" cerrada"));
        // False lets the event go on to its object; true would swallow the close that is being
        // observed.
        return false;
    }
};

TEST_F(EntradaTest, UnloadClosesAndFreesTheFormThenTheExportThenTheLibrary)
{
    IniciarModulo(Argumentos(QString()));
    Testigo lTestigo;
    lTestigo.Vigilar(gFrmProceso, QStringLiteral("forma"));
    lTestigo.Vigilar(DtmOrvalt, QStringLiteral("exportacion"));
    lTestigo.Vigilar(DtmGnLibre, QStringLiteral("libreria"));

    // Called inside the test, not left to TearDown, so that the witness is still alive when the
    // objects go.
    TerminarModulo();

    EXPECT_EQ(lTestigo.orden,
              (QStringList{QStringLiteral("forma cerrada"), QStringLiteral("forma libre"),
                           QStringLiteral("exportacion libre"), QStringLiteral("libreria libre")}));
    EXPECT_TRUE(gFrmProceso.isNull());
    EXPECT_EQ(DtmOrvalt, nullptr);
    EXPECT_EQ(DtmGnLibre, nullptr);
    // A second release finds nothing left to free.
    TerminarModulo();
}

TEST_F(EntradaTest, SizingActsOnTheFormsMaximumSize)
{
    IniciarModulo(Argumentos(QString()));

    // The first argument is the height, the second the width. The form gets the frame less its
    // margins: 600 - 18 = 582 high and 800 - 2 = 798 wide.
    CambiarTamanoProceso(QStringLiteral("600"), QStringLiteral("800"));
    EXPECT_EQ(gFrmProceso->maximumHeight(), 582);
    EXPECT_EQ(gFrmProceso->maximumWidth(), 798);

    // Changes the height alone, 400 - 18 = 382; the width limit of the call before stays.
    CambiarAlturaProceso(400);
    EXPECT_EQ(gFrmProceso->maximumHeight(), 382);
    EXPECT_EQ(gFrmProceso->maximumWidth(), 798);

    // The height is a good number and the width is not. The limit must still be 382 afterwards,
    // not 700 - 18 = 682: both texts are converted before either is applied.
    EXPECT_THROW(CambiarTamanoProceso(QStringLiteral("700"), QStringLiteral("ancho")),
                 rtl::ConversionError);
    EXPECT_EQ(gFrmProceso->maximumHeight(), 382);

    // A frame too small for the margins sets no limit.
    CambiarTamanoProceso(18, 2);
    // 18 - 18 and 2 - 2 both give 0, which as a maximum would leave the form no room at all.
    // QWIDGETSIZE_MAX is the value Qt uses for no limit.
    EXPECT_EQ(gFrmProceso->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(gFrmProceso->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(EntradaTest, SizingWithoutAFormDoesNothing)
{
    // Releases the form first, so both sizing calls below run with a null gFrmProceso, as when the
    // host resizes its frame after the unload.
    TerminarModulo();
    CambiarTamanoProceso(600, 800);
    CambiarAlturaProceso(600);
    EXPECT_TRUE(gFrmProceso.isNull());
}

} // namespace
