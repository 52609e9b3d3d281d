// The export data module: the export line of a movement row, and the record
// counter of the form following cdsOrvalt.

#include "GnLibreTestSupport.h"

#include "export/DOrvalt.h"
#include "export/DOrvaltLinea.h"
#include "export/forms/UOrvalt.h"

#include "data/USClientDataSet.h"
#include "rtl/Variant.h"

#include <QGroupBox>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// One movement row and its third party; nullptr stands for a null value.
struct Fila {
    // The defaults make a complete row, and a test overrides just the fields it is about. Changing
    // one changes the expected line of LaysOutTheSixteenFields and the cases that use Fila{} as it
    // is.
    const char *uneg = "01";
    const char *ccos = "123";
    const char *cuen = "5105";
    double valor = 1500;
    const char *nat = "D";
    const char *obs = "Nomina enero";
    const char *nit = "900123";
    // No third party at all when nombre is nullptr (CdsTerce stays closed).
    const char *nombre = "Ana";
    const char *apellido = "Paz";
};

// Decodes as UTF-8, so the cases may hold characters such as U+2028; nullptr gives a null variant,
// not an empty text.
rtl::Variant Valor(const char *pStTexto)
{
    return pStTexto ? rtl::Variant(QString::fromUtf8(pStTexto)) : rtl::Variant::null();
}

// Values are matched to fields by position, so this order must be that of the fields of cdsOrvalt.
// The amount is a plain double and cannot be null here.
QList<rtl::Variant> Movimiento(const Fila &pFila)
{
    return {Valor(pFila.uneg), Valor(pFila.ccos), Valor(pFila.cuen), pFila.valor,
            Valor(pFila.nat),  Valor(pFila.obs),  Valor(pFila.nit)};
}

// Opens pDestino with the rows, as a fetch from the server does.
void Cargar(db::ClientDataSet &pDestino, const QList<QList<rtl::Variant>> &pFilas)
{
    // The rows are built in a separate data set with the same field definitions, so the positional
    // values fit and pDestino receives them as one packet, not through inserts of its own.
    db::ClientDataSet lFuente;
    for (const db::Field *lCampo : pDestino.fields())
        lFuente.fieldDefs().append(lCampo->fieldDef());
    lFuente.createDataSet();
    for (const QList<rtl::Variant> &lFila : pFilas)
        lFuente.appendRecord(lFila);
    // Without this the packet would carry the rows as pending inserts, not as fetched rows.
    lFuente.mergeChangeLog();
    pDestino.setData(lFuente.data());
}

class GenerarLineaTest : public GnLibreTest
{
protected:
    TDtmOrvalt dtm;

    QString Linea(const Fila &pFila, const QString &pStSeparador)
    {
        // CdsTerce is closed before it is loaded again, so a third party left by an earlier call
        // in the same test cannot reach this line. With nombre null, generarlinea runs with it
        // closed.
        Cargar(*dtm.cdsOrvalt, {Movimiento(pFila)});
        dtm.CdsTerce->close();
        if (pFila.nombre)
            Cargar(*dtm.CdsTerce, {{Valor(pFila.nombre), Valor(pFila.apellido)}});
        return dtm.generarlinea(pStSeparador);
    }
};

TEST_F(GenerarLineaTest, LaysOutTheSixteenFields)
{
    // Traced from the defaults: "01" is filled on the right to "010", "123" on the left to
    // "000123", and the account is set right in 8. A debit puts 1500 in field 10 and 0 in field
    // 11. Field 16 is "Ana Paz" (7), a separator (1) and 8 blanks, 16 characters in all.
    EXPECT_EQ(Linea(Fila{}, QStringLiteral(",")),
              QStringLiteral("      ,1850,CO,010,000123,    5105,00000000,SPLT1003,0000,1500,0,"
                             "Nomina enero                            ,Individual,900123   ,"
                             "        ,Ana Paz,        "));
}

TEST_F(GenerarLineaTest, EverySeparatorIsOneTab)
{
    EXPECT_EQ(
        Linea(Fila{.nat = "C"}, QStringLiteral("\t")),
        QStringLiteral("      \t1850\tCO\t010\t000123\t    5105\t00000000\tSPLT1003\t0000\t0\t"
                       "1500\tNomina enero                            \tIndividual\t"
                       "900123   \t        \tAna Paz\t        "));
}

TEST_F(GenerarLineaTest, AmountsFollowTheProcessDecimalSeparator)
{
    EXPECT_TRUE(Linea(Fila{.valor = 1234.5}, QStringLiteral(";"))
                    .contains(QStringLiteral(";0000;1234,5;0;")));
    // dtm has already written a line here, so the second check shows that the setting is read
    // again for later lines.
    rtl::formatSettings().decimalSeparator = u'.';
    EXPECT_TRUE(
        Linea(Fila{.valor = 0.25}, QStringLiteral(";")).contains(QStringLiteral(";0000;0.25;0;")));
}

struct CasoLinea {
    const char *regla;
    Fila fila;
    // Field numbers (from 1) and the text each must hold.
    std::vector<std::pair<int, const char *>> campos;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoLinea; without it a failed case prints the raw bytes of the struct.
void PrintTo(const CasoLinea &c, std::ostream *os)
{
    *os << c.regla;
}

class GenerarLineaReglaTest : public GenerarLineaTest,
                              public ::testing::WithParamInterface<CasoLinea>
{
};

// The fields of a line written with "|", a character no test row holds.
TEST_P(GenerarLineaReglaTest, FitsEachField)
{
    const CasoLinea &c = GetParam();
    const QStringList lLstCampos = Linea(c.fila, QStringLiteral("|")).split(u'|');
    // Not exactly 16, because the separator inside field 16 makes one more part. A name of 16
    // characters pushes it out, so a case may name part 17 only with a shorter name.
    ASSERT_GE(lLstCampos.size(), 16);
    for (const auto &[lInCampo, lStEsperado] : c.campos)
        EXPECT_EQ(lLstCampos.at(lInCampo - 1).toStdString(), lStEsperado) << "field " << lInCampo;
}

// When text is too long, the business unit, remark, tax identifier and name keep their start,
// while the cost centre and account keep their end: "ABCD567890" gives "567890". Blanks count as
// text in the cost centre, so "12  " fills to "0012  ". "Juan Carlos Paz" has 15 characters and
// leaves room for just the separator. With no third party, the name is the one blank between two
// empty parts, then the separator and 14 blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerarLineaReglaTest,
    ::testing::Values(
        CasoLinea{"debit", Fila{.nat = "D"}, {{10, "1500"}, {11, "0"}}},
        CasoLinea{"credit", Fila{.nat = "C"}, {{10, "0"}, {11, "1500"}}},
        CasoLinea{"other nature", Fila{.nat = "X"}, {{10, "0"}, {11, "0"}}},
        CasoLinea{"lower-case nature", Fila{.nat = "d"}, {{10, "0"}, {11, "0"}}},
        CasoLinea{"remark of 60",
                  Fila{.obs = "123456789A123456789B123456789C123456789D123456789E123456789F"},
                  {{12, "123456789A123456789B123456789C123456789D"}}},
        CasoLinea{"tax identifier of 12", Fila{.nit = "123456789012"}, {{14, "123456789"}}},
        CasoLinea{"null tax identifier", Fila{.nit = nullptr}, {{14, "         "}}},
        CasoLinea{"long business unit", Fila{.uneg = "1234"}, {{4, "123"}}},
        CasoLinea{"short business unit", Fila{.uneg = "7"}, {{4, "700"}}},
        CasoLinea{"long cost centre", Fila{.ccos = "ABCD567890"}, {{5, "567890"}}},
        CasoLinea{"short cost centre", Fila{.ccos = "12"}, {{5, "000012"}}},
        CasoLinea{"cost centre with its blanks", Fila{.ccos = "12  "}, {{5, "0012  "}}},
        CasoLinea{"null cost centre", Fila{.ccos = nullptr}, {{5, "000000"}}},
        CasoLinea{"long account", Fila{.cuen = "123456789012"}, {{6, "56789012"}}},
        CasoLinea{"short account", Fila{.cuen = "51"}, {{6, "      51"}}},
        CasoLinea{"constants",
                  Fila{},
                  {{1, "      "},
                   {2, "1850"},
                   {3, "CO"},
                   {7, "00000000"},
                   {8, "SPLT1003"},
                   {9, "0000"},
                   {13, "Individual"},
                   {15, "        "}}},
        // Field 16 holds the separator inside its 16 characters.
        CasoLinea{"short name", Fila{}, {{16, "Ana Paz"}, {17, "        "}}},
        CasoLinea{"padded name parts",
                  Fila{.nombre = "  Ana   ", .apellido = "Paz     "},
                  {{16, "Ana Paz"}, {17, "        "}}},
        CasoLinea{"name of 15 keeps the separator last",
                  Fila{.nombre = "Juan Carlos", .apellido = "Paz"},
                  {{16, "Juan Carlos Paz"}, {17, ""}}},
        CasoLinea{"name of 16 loses the separator",
                  Fila{.nombre = "Juan Carlos", .apellido = "Ruiz"},
                  {{16, "Juan Carlos Ruiz"}}},
        CasoLinea{"no third party", Fila{.nombre = nullptr}, {{16, " "}, {17, "              "}}}));

TEST_F(GenerarLineaTest, AThirdPartyLookupThatFoundNobodyGivesAnEmptyName)
{
    Linea(Fila{}, QStringLiteral("|"));
    // Open but empty, unlike the closed data set of the "no third party" case; both must give the
    // same ending. The movement row loaded by Linea is still current.
    Cargar(*dtm.CdsTerce, {});
    EXPECT_TRUE(
        dtm.generarlinea(QStringLiteral("|")).endsWith(QStringLiteral("| |              ")));
}

TEST_F(GenerarLineaTest, ReadsTheCurrentRowAndMovesNeitherDataSet)
{
    Cargar(*dtm.cdsOrvalt, {Movimiento(Fila{}), Movimiento(Fila{.cuen = "6000"})});
    Cargar(*dtm.CdsTerce, {{Valor("Ana"), Valor("Paz")}, {Valor("Luis"), Valor("Mora")}});
    // The movement is now on row 2 and the third party on row 1, so the line must pair account
    // 6000 with Ana Paz.
    dtm.cdsOrvalt->last();

    const QString lStLinea = dtm.generarlinea(QStringLiteral(","));

    EXPECT_TRUE(lStLinea.contains(QStringLiteral(",    6000,")));
    EXPECT_TRUE(lStLinea.endsWith(QStringLiteral(",Ana Paz,        ")));
    EXPECT_EQ(dtm.cdsOrvalt->recNo(), 2);
    EXPECT_EQ(dtm.CdsTerce->recNo(), 1);
}

struct CasoRuptura {
    const char *caso;
    Fila fila;
    const char *separador;
    int campo;            // the field (from 1) that held the text
    const char *ajustado; // what that field holds in the line
    const char *columna;  // where the text came from
    // One entry for each replaced character, repeats included; the order does not matter, as both
    // lists are sorted before they are compared.
    std::vector<char32_t> reemplazados;
};

void PrintTo(const CasoRuptura &c, std::ostream *os)
{
    *os << c.caso;
}

class RupturaTest : public GenerarLineaTest, public ::testing::WithParamInterface<CasoRuptura>
{
};

// Text that would break the line or add a column becomes blanks: the line
// keeps the length and the sixteen fields of a line without it, and the
// changes are noted by column and character.
TEST_P(RupturaTest, ReplacedByBlanksSoTheLineKeepsItsShape)
{
    const CasoRuptura &c = GetParam();
    const QString lSep = QString::fromUtf8(c.separador);
    // The amounts are not padded, but no case sets valor, so the default row gives the expected
    // length and separator count.
    const QString lStLimpia = Linea(Fila{}, lSep);

    Cargar(*dtm.cdsOrvalt, {Movimiento(c.fila)});
    // TLineaOrvalt is driven directly because generarlinea returns just the text, while this test
    // also reads the adjustments. The name is passed in already joined, so CdsTerce plays no part.
    TLineaOrvalt lLinea(lSep);
    lLinea.Enlazar(*dtm.cdsOrvalt);
    const QString lStNombre =
        QString::fromUtf8(c.fila.nombre) + u' ' + QString::fromUtf8(c.fila.apellido);
    const QString lStLinea = lLinea.Construir(dtm.cdsOrvalt->activeRecord(), lStNombre);

    EXPECT_EQ(lStLinea.size(), lStLimpia.size()) << lStLinea.toStdString();
    EXPECT_EQ(lStLinea.count(lSep), lStLimpia.count(lSep)) << lStLinea.toStdString();
    // The separator is let through because a tab is itself below 0x20. DEL, NEL, U+2028 and U+2029
    // lie above that limit and are covered by the field comparison that follows.
    for (const QChar lCaracter : lStLinea)
        EXPECT_TRUE(lCaracter.unicode() >= 0x20 || lCaracter == lSep.front())
            << "control character " << int(lCaracter.unicode()) << " left in the line";
    EXPECT_EQ(lStLinea.split(lSep).at(c.campo - 1).toStdString(), c.ajustado);

    TAjustesDeTexto lAjustes = lLinea.Movimiento(1).ajustes + lLinea.AjustesDelFin();
    std::vector<char32_t> lReemplazados;
    for (const TTextoAjustado &lAjuste : lAjustes) {
        EXPECT_EQ(lAjuste.campo.toStdString(), c.columna);
        for (int i = 0; i < lAjuste.veces; ++i)
            lReemplazados.push_back(lAjuste.caracter);
    }
    std::sort(lReemplazados.begin(), lReemplazados.end());
    std::vector<char32_t> lEsperados = c.reemplazados;
    std::sort(lEsperados.begin(), lEsperados.end());
    EXPECT_EQ(lReemplazados, lEsperados);
}

// Text is cut to the width before characters are replaced and noted: of the eight characters
// "\n0012|45" the last six are "012|45", so the bar is noted and the line feed is not. Each
// character gives one blank, hence two for CR LF. Filling still applies: "0\x01" becomes "0 0",
// where the last zero is the fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, RupturaTest,
    ::testing::Values(
        CasoRuptura{"remark with a line feed and the comma",
                    Fila{.obs = "Linea uno\nlinea dos, con coma"},
                    ",",
                    12,
                    "Linea uno linea dos  con coma           ",
                    "OBS_ERVA",
                    {u'\n', u','}},
        CasoRuptura{"remark with CR LF and a tab under the tab separator",
                    Fila{.obs = "a\r\nb\tc"},
                    "\t",
                    12,
                    "a  b c                                  ",
                    "OBS_ERVA",
                    {u'\r', u'\n', u'\t'}},
        CasoRuptura{"line and paragraph separators, NEL and DEL",
                    Fila{.obs = "x\u2028y\u2029z\u0085w\x7f"},
                    ";",
                    12,
                    "x y z w                                 ",
                    "OBS_ERVA",
                    {0x2028, 0x2029, 0x85, 0x7f}},
        CasoRuptura{"only what stays in the width is changed",
                    Fila{.obs = "123456789A123456789B123456789C123456789D,\n"},
                    ",",
                    12,
                    "123456789A123456789B123456789C123456789D",
                    "OBS_ERVA",
                    {}},
        CasoRuptura{"business unit", Fila{.uneg = "0\x01"}, ",", 4, "0 0", "COD_UNEG", {1}},
        CasoRuptura{"account with the semicolon",
                    Fila{.cuen = "51;05"},
                    ";",
                    6,
                    "   51 05",
                    "COD_CUEN",
                    {u';'}},
        CasoRuptura{"cost centre keeps its last six",
                    Fila{.ccos = "\n0012|45"},
                    "|",
                    5,
                    "012 45",
                    "COD_CCOS",
                    {u'|'}},
        CasoRuptura{
            "tax identifier", Fila{.nit = "9|01"}, "|", 14, "9 01     ", "NIT_TERC", {u'|'}},
        CasoRuptura{"name of the third party keeps its own separator last",
                    Fila{.nombre = "Ana, Jr", .apellido = "Paz\r"},
                    ",",
                    16,
                    "Ana  Jr Paz ",
                    "NOM_TERC APE_TERC",
                    {u',', u'\r'}}));

class ContadorRegistrosTest : public GnLibreTest
{
protected:
    // Declared before forma, which takes its address, so the module is built first and destroyed
    // last.
    TDtmOrvalt dtm;
    TFrmOrvalt forma{&dtm};

    QString Caption() const { return forma.findChild<QGroupBox *>("GrbDatos")->title(); }
};

TEST_F(ContadorRegistrosTest, CaptionFollowsOpenAndClose)
{
    EXPECT_EQ(Caption(), QStringLiteral("Nro. Reg(0)"));

    Cargar(*dtm.cdsOrvalt, {Movimiento(Fila{}), Movimiento(Fila{}), Movimiento(Fila{})});
    EXPECT_EQ(Caption(), QStringLiteral("Nro. Reg(3)"));

    dtm.cdsOrvalt->close();
    EXPECT_EQ(Caption(), QStringLiteral("Nro. Reg(0)"));
}

TEST_F(ContadorRegistrosTest, AFreedFormIsNoLongerTold)
{
    {
        TFrmOrvalt lOtra(&dtm);
        // The newest form takes the place of forma in the module, and when it is destroyed Forma()
        // becomes null and does not go back to forma.
        EXPECT_EQ(dtm.Forma(), &lOtra);
    }
    EXPECT_EQ(dtm.Forma(), nullptr);
    // There is nothing to compare here: the test passes by getting through the open and the close
    // without a call to the destroyed form.
    Cargar(*dtm.cdsOrvalt, {Movimiento(Fila{})});
    dtm.cdsOrvalt->close();
}

} // namespace
