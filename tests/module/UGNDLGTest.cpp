// The selection dialog: filling from the button's call, composing on accept,
// the closing questions, the ordering list, dates and operators, the search,
// the extra filters and the saved selections on disk, and a picture of it.
#include "qbe/forms/UGNDLG.h"

#include "DialogScreenshot.h"

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "rtl/IniFile.h"
#include "ui/MessageScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/ZsCmCod.h"
#include "controls/ZsFecha.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// An unfilled date row holds this mask as its text. It composes no condition, yet it is saved and
// written back like an entry, and it alone satisfies a call with Restringir set. The fixture
// passes it to the dialog as FormatoFecha, so cells can be compared with it.
const QString kMascara = QStringLiteral("dd/mm/yyyy");

// Holds one dialog and everything its call needs. A test fills campos, filtros and llamada, works
// on the dialog inside Llamar, and afterwards reads the composed SQL and the values written back
// from those same members. The dialog outlives a call, so a test may open it twice. Field i of
// campos starts on grid row i + 1, since row 0 holds the titles.
class ZQBE : public ::testing::Test
{
protected:
    ZQBE()
    {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing; the destructor relies on that difference.
        raizAnterior = qgetenv("LURIEN_ROOT");
        // The members, dialogo included, are already built when this body runs, so the dialog has
        // to read the root when it uses it and not in its constructor.
        qputenv("LURIEN_ROOT", raiz.path().toUtf8());
        seguiaSistema = rtl::formatsFollowSystem();
        formatos = rtl::formatSettings();
        // Switched off before the Spanish formats are assigned, so that the machine's regional
        // settings do not take their place.
        rtl::setFormatsFollowSystem(false);
        rtl::formatSettings() = rtl::FormatSettings::spanish();
        // One text, one date and one integer column, each with its database name, description,
        // type letter and remembered entry. Tests remove or replace elements by index, so their
        // order matters.
        campos = {{"NOM_EMPL", "Nombres", "S", ""},
                  {"FEC_INGR", "Fecha de Ingreso", "D", ""},
                  {"VAL_TRAN", "Valor Transacción", "I", ""}};
    }
    ~ZQBE() override
    {
        // The settings go back before the flag, the reverse of the constructor's order.
        rtl::formatSettings() = formatos;
        rtl::setFormatsFollowSystem(seguiaSistema);
        if (raizAnterior.isNull())
            qunsetenv("LURIEN_ROOT");
        else
            qputenv("LURIEN_ROOT", raizAnterior);
    }

    // Runs the dialog as the button does; pPaso works on the filled dialog
    // and returns its result (the dialog's result when it stays open).
    bool Llamar(const std::function<int(TZQBE &)> &pPaso)
    {
        ui::MessageScript *lGuion = ui::MessageScript::active();
        // The callback runs in place of a person once the dialog is modal. The cast is unchecked,
        // so the modal dialog reached here must be the TZQBE itself.
        lGuion->answerModal([&](QDialog &d) { return pPaso(static_cast<TZQBE &>(d)); });
        llamada.FormatoFecha = kMascara;
        // The call takes pointers to the fixture's own lists, so what an accept writes back is
        // seen in campos and filtros. The count is taken anew on each call because tests add and
        // remove columns first.
        llamada.Campos = &campos;
        llamada.CantCampos = qint16(campos.size());
        llamada.Filtros = &filtros;
        return dialogo.FboGn_LlamarQBE(llamada);
    }

    // findChild gives nullptr for a name no child has, and the helpers below use the result
    // unchecked, so the name must match the grid's object name.
    QTableWidget *Grilla(const char *pNombre) { return dialogo.findChild<QTableWidget *>(pNombre); }
    // A cell without an item reads as empty, so "" does not tell a missing item from an empty one.
    QString Celda(const char *pGrilla, int r, int c)
    {
        const QTableWidgetItem *i = Grilla(pGrilla)->item(r, c);
        return i ? i->text() : QString();
    }
    // Sets the item's text directly, with no editor or key involved. An absent item is created
    // first, and the table takes ownership of it.
    void Escribir(const char *pGrilla, int r, int c, const QString &t)
    {
        QTableWidget *g = Grilla(pGrilla);
        if (!g->item(r, c))
            g->setItem(r, c, new QTableWidgetItem);
        g->item(r, c)->setText(t);
    }
    // The ordering entries from top to bottom, as "COLUMN - ASC" or "COLUMN - DESC"; the top one
    // becomes the first key of the order by.
    QStringList Orden()
    {
        QStringList l;
        auto *lista = dialogo.findChild<QListWidget *>("ListBoxO");
        for (int i = 0; i < lista->count(); ++i)
            l << lista->item(i)->text();
        return l;
    }
    QListWidget *Historial() { return dialogo.findChild<QListWidget *>("LstVwConsulta"); }
    QString Archivo(const QString &pStNombre)
    {
        // SQL001, for example, becomes Consultas/QWidget/SQL001.zqb under the temporary root.
        return raiz.filePath(QStringLiteral("Consultas/QWidget/") + pStNombre + ".zqb");
    }

    QTemporaryDir raiz;
    QByteArray raizAnterior;
    rtl::FormatSettings formatos;
    bool seguiaSistema = false;
    ui::MessageScript guion;
    // Declared before dialogo so that the dialog is destroyed first. In the other order the parent
    // would delete a child that is a member and not a heap object.
    QWidget duenio;
    TZQBE dialogo{&duenio};
    TListaCampos campos;
    TFiltrosAdicionales filtros;
    TLlamadaQBE llamada;
};

TEST_F(ZQBE, StoredLayoutAndOperators)
{
    EXPECT_EQ(dialogo.windowTitle(), "LURIEN QBE - Query by Example Ver 19.0.2.1");
    EXPECT_EQ(dialogo.size(), QSize(636, 366));
    auto *paginas = dialogo.findChild<QTabWidget *>("PageControl1");
    EXPECT_EQ(paginas->tabText(0), "&General");
    EXPECT_EQ(paginas->tabText(1), "&Consultas");
    EXPECT_EQ(Celda("SGAdicContr", 6, 0), "Clase de Nómina");
    EXPECT_EQ(Celda("SGAdicEmple", 8, 0), "Estado Civil");
    EXPECT_EQ(Grilla("SGAdicContr")->rowCount(), 21);
    EXPECT_EQ(Grilla("SGAdicEmple")->rowCount(), 9);

    const auto *combo = dialogo.findChild<TZsCmbCodigo *>("ZsCmbCodigo1");
    ASSERT_EQ(combo->count(), 14);
    EXPECT_EQ(combo->Codigo(3), ">= ");
    // The runs of blanks inside the codes matter, because a code goes into the entry cell exactly
    // as it stands.
    EXPECT_EQ(combo->Codigo(9), "between    and");
    EXPECT_EQ(combo->Codigo(10), "not between   and");
    EXPECT_TRUE(combo->itemText(12).startsWith("expr()"));
    EXPECT_TRUE(combo->itemText(12).endsWith("Expresion"));

    const QList<QAction *> items = dialogo.PppMnExpresiones()->actions();
    // Fourteen entries, as many as the combo has codes, and then the submenu of date formats.
    ASSERT_EQ(items.size(), 15);
    EXPECT_EQ(items[0]->objectName(), "PruebaToken1");
    EXPECT_EQ(items[13]->objectName(), "xyANDxz1");
    EXPECT_EQ(items[14]->menu()->title(), "Formato Fecha");
    EXPECT_EQ(items[14]->menu()->actions().size(), 8);
}

TEST_F(ZQBE, FillsGridComposesAndWritesEntriesBack)
{
    campos[2].lStValoCampo = "100";
    // With clauswhere at 1 the text opens with " where "; tests that leave it alone get " and ",
    // to follow conditions a query already has.
    llamada.clauswhere = 1;
    const bool acepto = Llamar([&](TZQBE &d) {
        EXPECT_EQ(Celda("StringGrid1", 0, 1), "EXPRESION QBE");
        EXPECT_EQ(Celda("StringGrid1", 1, 0), "Nombres");
        EXPECT_EQ(Celda("StringGrid1", 2, 1), kMascara) << "a date row shows the mask";
        EXPECT_EQ(Celda("StringGrid1", 3, 1), "100") << "the remembered entry";
        // Column 0 is the description, 1 the entry and 3 the database column, which identifies a
        // row even after it has moved.
        EXPECT_EQ(Celda("StringGrid1", 3, 3), "VAL_TRAN");
        Escribir("StringGrid1", 1, 1, "pe%");
        d.SpdBttnAceptarClick();
        return d.result();
    });
    ASSERT_TRUE(acepto);
    // A text column compares both sides through UPPER with like, an integer column takes =, and
    // the date row still showing its mask adds nothing.
    EXPECT_EQ(llamada.SQL, " where  (UPPER(NOM_EMPL) like UPPER('pe%')) and (VAL_TRAN=100)");
    EXPECT_EQ(campos[0].lStValoCampo, "pe%");
    EXPECT_EQ(campos[1].lStValoCampo, kMascara);
}

TEST_F(ZQBE, RegisteredForTheButtonsAndEnterAccepts)
{
    const std::unique_ptr<IDialogoQBE> registrado = FabricaDialogoQBE()(&duenio);
    EXPECT_NE(dynamic_cast<TZQBE *>(registrado.get()), nullptr);

    // Without the date row, VAL_TRAN moves up to index 1 and to grid row 2.
    campos.removeAt(1);
    campos[0].lStValoCampo = "pe%";
    EXPECT_TRUE(Llamar([](TZQBE &d) {
        // Return is pressed in the search box, not on the button, and must still accept the
        // dialog.
        QTest::keyClick(d.findChild<QLineEdit *>("Edit1"), Qt::Key_Return);
        return d.result();
    }));
    EXPECT_EQ(llamada.SQL, " and (UPPER(NOM_EMPL) like UPPER('pe%'))");
}

TEST_F(ZQBE, CancelLeavesTextAndFiltersAlone)
{
    filtros.FStValorIndicador = "AP";
    filtros.FBoFiltroAdicionalContr = true;
    filtros.FCodCarg = "GER%";
    // The earlier text makes it visible if a cancelled call overwrote or cleared the caller's SQL.
    llamada.SQL = "previo";
    EXPECT_FALSE(Llamar([](TZQBE &d) {
        d.SpdBttnCancelarClick();
        return d.result();
    }));
    EXPECT_EQ(llamada.SQL, "previo");
    EXPECT_EQ(filtros.FStValorIndicador, "AP");
    EXPECT_TRUE(filtros.FBoFiltroAdicionalContr);
    EXPECT_EQ(filtros.FCodCarg, "GER%");
}

// One attempt to close the dialog: how the call is set up, the answer waiting for a question, and
// the outcome expected. entrada comes last with a default so that most cases can leave it out.
struct CasoCierre {
    const char *nombre;
    bool restringir;
    bool conFecha;     // a date row showing the mask
    bool marcarEstado; // tick a status box
    ui::MessageButton respuesta;
    const char *mensaje; // expected message, or "" for none
    bool acepta;
    const char *entrada = ""; // typed into the text row
};

class ZQBECierre : public ZQBE, public ::testing::WithParamInterface<CasoCierre>
{
};

TEST_P(ZQBECierre, AskAllAndRestrict)
{
    const CasoCierre &caso = GetParam();
    if (!caso.conFecha)
        campos.removeAt(1);
    llamada.Restringir = caso.restringir;
    llamada.PermiteFiltro = true;
    // The answer is queued before the dialog opens. In the cases that expect no message it stays
    // unused, and the check on messages() shows that nothing was asked.
    guion.answer(caso.respuesta);
    const bool acepto = Llamar([&](TZQBE &d) {
        if (caso.marcarEstado)
            d.findChild<QCheckBox *>("CBIndActiJ")->setChecked(true);
        Escribir("StringGrid1", 1, 1, caso.entrada);
        d.SpdBttnAceptarClick();
        return d.result();
    });
    // When a check keeps the dialog open, its result is still 0, which is Rejected, so Llamar
    // gives false.
    EXPECT_EQ(acepto, caso.acepta);
    if (QString(caso.mensaje).isEmpty()) {
        EXPECT_TRUE(guion.messages().isEmpty());
    } else {
        // The size is asserted first because the next lines index element 0.
        ASSERT_EQ(guion.messages().size(), 1);
        EXPECT_EQ(guion.messages()[0].text, caso.mensaje);
        EXPECT_EQ(guion.messages()[0].caption, "");
    }
    if (acepto && caso.marcarEstado) {
        EXPECT_EQ(filtros.FStValorIndicador, "J");
    }
    if (acepto) {
        EXPECT_EQ(llamada.SQL, "") << "the closing checks let through no criterion at all";
    }
}

// Without Restringir, a call with no criterion asks whether to bring every record, and only Yes
// closes it. With Restringir there is no question but a refusal, though the mask alone is enough
// to pass. Blanks and tabs count as nothing typed, and a ticked status box counts as a criterion,
// so it skips the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZQBECierre,
    ::testing::Values(
        CasoCierre{"MaskOnlyNo", false, true, false, ui::MessageButton::No,
                   "Consulta Todos los Registros ?", false},
        CasoCierre{"MaskOnlyYes", false, true, false, ui::MessageButton::Yes,
                   "Consulta Todos los Registros ?", true},
        CasoCierre{"RestrictCountsMask", true, true, false, ui::MessageButton::Ok, "", true},
        CasoCierre{"RestrictEmpty", true, false, false, ui::MessageButton::Ok,
                   "Query Restringido a Filtrar Siempre", false},
        CasoCierre{"StatusSkipsQuestion", false, false, true, ui::MessageButton::No, "", true},
        CasoCierre{"RestrictBlanks", true, false, false, ui::MessageButton::Ok,
                   "Query Restringido a Filtrar Siempre", false, "   "},
        CasoCierre{"BlanksAndMaskNo", false, true, false, ui::MessageButton::No,
                   "Consulta Todos los Registros ?", false, " \t "},
        CasoCierre{"BlanksAndMaskYes", false, true, false, ui::MessageButton::Yes,
                   "Consulta Todos los Registros ?", true, "  "}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ZQBE, OrderingListComposesOrderBy)
{
    // The table alias is put before each column, in the conditions and in the order by: COD_EMPL
    // becomes E.COD_EMPL.
    llamada.Tabla = "E";
    campos[0] = {"COD_EMPL", "Empleado", "I", "5"};
    ASSERT_TRUE(Llamar([&](TZQBE &d) {
        auto *grilla = Grilla("StringGrid1");
        grilla->setCurrentCell(1, 1);
        d.SpdBtnCriterioClick();
        d.SpdBtnCriterioClick();
        EXPECT_EQ(Orden(), QStringList{"COD_EMPL - ASC"}) << "the same column once";
        d.findChild<QRadioButton *>("RdBtnDesc")->setChecked(true);
        grilla->setCurrentCell(3, 1);
        d.SpdBtnCriterioClick();
        auto *lista = d.findChild<QListWidget *>("ListBoxO");
        // Row 1 is VAL_TRAN. The moved entry stays selected, so the second call up finds it
        // already first and the call down takes it back to its place.
        lista->setCurrentRow(1);
        d.SpbArribaClick();
        EXPECT_EQ(Orden(), (QStringList{"VAL_TRAN - DESC", "COD_EMPL - ASC"}));
        d.SpbArribaClick();
        EXPECT_EQ(Orden()[0], "VAL_TRAN - DESC") << "nothing above the first";
        d.SpbAbajoClick();
        d.RdGrpOrdenClick();
        EXPECT_EQ(Orden(), (QStringList{"COD_EMPL - ASC", "VAL_TRAN - DESC"}));
        // FEC_INGR is added as a third entry only to be removed again, so it must not appear in
        // the final order by.
        grilla->setCurrentCell(2, 1);
        d.SpdBtnCriterioClick();
        lista->setCurrentRow(2);
        d.SpdBttnBorradoClick();
        // Accepted is returned without pressing the accept button. The SQL is composed all the
        // same, so composing belongs to the end of the call and not to the button, and the closing
        // questions are skipped.
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(llamada.SQL, " and (E.COD_EMPL=5) order by E.COD_EMPL ASC,E.VAL_TRAN DESC");
}

TEST_F(ZQBE, DatesOperatorsAndFormats)
{
    Llamar([&](TZQBE &d) {
        auto *grilla = Grilla("StringGrid1");
        auto *fecha = d.findChild<TZsFecha *>("ZsFchQBE");
        grilla->setCurrentCell(2, 1);
        fecha->setFecha("15/03/2024");
        d.ZsFchQBEClick();
        EXPECT_EQ(Celda("StringGrid1", 2, 1), "15/03/2024") << "the mask gives way";
        fecha->setFecha("16/03/2024");
        // The ampersand is the menu's shortcut mark and is dropped from the format. From here on a
        // picked date is written quoted and in the new format.
        d.SetupFechaQBEClick("yyyy-mm-&dd");
        EXPECT_EQ(d.FormatoFechaQBE(), "yyyy-mm-dd");
        d.ZsFchQBEClick();
        // The second date is appended after a blank, since the cell already holds a real date and
        // not the mask.
        EXPECT_EQ(Celda("StringGrid1", 2, 1), "15/03/2024 '2024-03-16'");
        // A control without a date adds nothing to the cell.
        fecha->setFecha("Unknown");
        d.ZsFchQBEClick();
        EXPECT_EQ(Celda("StringGrid1", 2, 1), "15/03/2024 '2024-03-16'");

        grilla->setCurrentCell(3, 1);
        auto *combo = d.findChild<TZsCmbCodigo *>("ZsCmbCodigo1");
        Escribir("StringGrid1", 3, 1, "algo");
        // A code picked in the combo replaces the whole cell, so "algo" disappears, whereas the
        // menu entry below appends its code to what is there.
        combo->setCurrentIndex(3);
        d.ZsCmbCodigo1Change();
        EXPECT_EQ(Celda("StringGrid1", 3, 1), ">= ");
        d.PruebaToken1Click(9);
        EXPECT_EQ(Celda("StringGrid1", 3, 1), ">= between    and");

        grilla->setCurrentCell(1, 1);
        // A double click puts the row's database column into its entry, as a start for an
        // expression.
        d.StringGrid1DblClick();
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "NOM_EMPL");
        return int(QDialog::Rejected);
    });
}

TEST_F(ZQBE, SearchMatchesAnywhereWithoutCase)
{
    Llamar([&](TZQBE &d) {
        auto *grilla = Grilla("StringGrid1");
        // Only the first element names its type and the others take it from there. The texts lie
        // inside "Valor Transacción", "Fecha de Ingreso" and "Nombres", in another case, and lead
        // to rows 3, 2 and 1.
        for (const auto &[texto, fila] : {std::pair{"TRANSAC", 3}, {"de ingr", 2}, {"nom", 1}}) {
            d.BuscarCampo(texto);
            EXPECT_EQ(grilla->currentRow(), fila) << texto;
            EXPECT_EQ(grilla->currentColumn(), 1);
        }
        d.BuscarCampo("no existe");
        EXPECT_EQ(grilla->currentRow(), 1) << "no match leaves the selection";
        return int(QDialog::Rejected);
    });
}

// The dialog as a person has it: shown and the active window. Keys go to the
// widget with the focus, and a control is pressed only when it is enabled,
// visible and in that window.
class ZQBEPersona : public ZQBE
{
protected:
    void Mostrar(TZQBE &d)
    {
        d.show();
        d.activateWindow();
        // A fatal assertion in a helper ends the helper and not the test, so later steps still run
        // and may fail as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    static bool Alcanzable(const QWidget *w)
    {
        return w->isEnabled() && w->isVisible() && w->window() == QApplication::activeWindow();
    }
    // The focused widget is looked up again for each character, because the first key typed on a
    // cell can open an editor that takes the focus.
    void Teclear(const QString &pStTexto)
    {
        for (const QChar c : pStTexto) {
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            QTest::keyClicks(foco, QString(c));
        }
    }
    void PulsarCelda(QTableWidget *g, int r, int c)
    {
        ASSERT_TRUE(Alcanzable(g)) << g->objectName().toStdString();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the table. The cell must already have an item.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(r, c)).center());
    }
    void Pulsar(QAbstractButton *b)
    {
        ASSERT_TRUE(Alcanzable(b)) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(ZQBEPersona, TypingASearchKeepsTheFocusWhileTheCurrentRowFollows)
{
    // The letter c already occurs in the first description, while cu occurs only in "Cuenta". The
    // current row therefore ends on 3 after typing, with the focus still in the search box.
    campos = {{"COD_CCOS", "Centro de Costo", "S", ""},
              {"COD_UNEG", "Unidad de Negocio", "S", ""},
              {"COD_CUEN", "Cuenta", "S", ""}};
    Llamar([&](TZQBE &d) {
        Mostrar(d);
        auto *busqueda = d.findChild<QLineEdit *>("Edit1");
        EXPECT_EQ(QApplication::focusWidget(), busqueda) << "the search box starts with the focus";
        Teclear("cuen");
        EXPECT_EQ(busqueda->text(), "cuen");
        EXPECT_EQ(QApplication::focusWidget(), busqueda);
        EXPECT_EQ(Grilla("StringGrid1")->currentRow(), 3);
        EXPECT_EQ(Grilla("StringGrid1")->currentColumn(), 1);
        for (const QLineEdit *editor : Grilla("StringGrid1")->findChildren<QLineEdit *>())
            EXPECT_FALSE(editor->isVisible()) << "no cell editor is open";
        // Letters that had strayed into the grid while its current row moved would show up in
        // these cells.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(Celda("StringGrid1", r, 1), "") << "row " << r;
        EXPECT_TRUE(SaveDialogScreenshot(d, QStringLiteral("TZQBE_Busqueda.png")));
        d.hide();
        return int(QDialog::Rejected);
    });
}

// The texts are UTF-8 and go through fromUtf8, because the warnings carry accents and angle
// quotes.
struct CasoComillas {
    const char *entrada;
    const char *sql;   // the composed text
    const char *aviso; // the warning shown at accept, nullptr: none
};

class ZQBEComillas : public ZQBEPersona, public ::testing::WithParamInterface<CasoComillas>
{
};

TEST_P(ZQBEComillas, AQuotedTextIsLeftOutAndTheUserToldOnceAtAccept)
{
    // The second column composes a condition in every case, which shows that only the faulty row
    // is left out and that the accept goes through.
    campos = {{"COD_CUEN", "Cuenta", "S", ""}, {"VAL_TRAN", "Valor", "I", "100"}};
    const bool acepto = Llamar([&](TZQBE &d) {
        Mostrar(d);
        PulsarCelda(Grilla("StringGrid1"), 1, 1);
        Teclear(QString::fromUtf8(GetParam().entrada));
        EXPECT_TRUE(guion.messages().isEmpty()) << "nothing is said while typing";
        // Accept is pressed straight after the last key, without Enter, so the typed text must
        // have reached the cell before the row is composed.
        Pulsar(d.findChild<QAbstractButton *>("SpdBttnAceptar"));
        d.hide();
        return d.result();
    });
    ASSERT_TRUE(acepto);
    EXPECT_EQ(llamada.SQL, QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(campos[0].lStValoCampo, QString::fromUtf8(GetParam().entrada))
        << "the entry is remembered for the next use";
    if (!GetParam().aviso) {
        EXPECT_TRUE(guion.messages().isEmpty());
        return;
    }
    ASSERT_EQ(guion.messages().size(), 1);
    EXPECT_EQ(guion.messages()[0].text, QString::fromUtf8(GetParam().aviso));
    EXPECT_EQ(guion.messages()[0].kind, ui::MessageKind::Warning);
    EXPECT_EQ(guion.messages()[0].caption, "");
}

// A plain text becomes a like comparison, where quotes are refused; inside expr (...) the text is
// copied as the condition itself, so quotes and OR are allowed. The warning proposes the text
// without its quotes, 510530 for '510530', but for a lone quote nothing would remain, so it stops
// after the first sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZQBEComillas,
    ::testing::Values(
        CasoComillas{"'510530'", " and (VAL_TRAN=100)",
                     "El criterio de «Cuenta» se ignoró: un texto se escribe sin comillas "
                     "simples. Escriba 510530 en lugar de '510530'."},
        CasoComillas{"'", " and (VAL_TRAN=100)",
                     "El criterio de «Cuenta» se ignoró: un texto se escribe sin comillas "
                     "simples."},
        CasoComillas{"510530", " and (UPPER(COD_CUEN) like UPPER('510530')) and (VAL_TRAN=100)",
                     nullptr},
        CasoComillas{"expr (COD_CUEN = '510530')", " and (COD_CUEN = '510530') and (VAL_TRAN=100)",
                     nullptr},
        // A row whose condition would end its parentheses early could reach
        // other companies: left out and told the same way.
        CasoComillas{"IS NULL) OR (1=1", " and (VAL_TRAN=100)",
                     "El criterio de «Cuenta» se ignoró: tiene un paréntesis de cierre que no "
                     "abrió."},
        CasoComillas{"expr (COD_CUEN = '1' -- )", " and (VAL_TRAN=100)",
                     "El criterio de «Cuenta» se ignoró: tiene un comentario (-- o /*)."},
        CasoComillas{"expr (COD_CUEN = '1' OR 1=1)",
                     " and (COD_CUEN = '1' OR 1=1) and (VAL_TRAN=100)", nullptr}));

TEST_F(ZQBE, FiltersGoOutOnAcceptAndEmptyGroupsTurnOff)
{
    filtros.FBoFiltroAdicionalEmple = true;
    filtros.FNomEmpl = "ANA%";
    llamada.PermiteFiltro = true;
    ASSERT_TRUE(Llamar([&](TZQBE &d) {
        EXPECT_EQ(Celda("SGAdicEmple", 1, 1), "ANA%");
        EXPECT_TRUE(Grilla("SGAdicEmple")->isEnabled());
        EXPECT_FALSE(Grilla("SGAdicContr")->isEnabled());
        auto *contr = d.findChild<QCheckBox *>("CBAdicContr");
        contr->setChecked(true);
        // setChecked only sets the state, so the click handler is called by hand. A group that is
        // ticked but has no value comes back turned off after the accept.
        d.CBAdicContrClick(); // ticked, but no value typed
        Escribir("SGAdicEmple", 8, 1, "S");
        // B is ticked before A, yet the result is "AB": the letters follow a fixed order and not
        // the order of ticking.
        d.findChild<QCheckBox *>("CBIndActiB")->setChecked(true);
        d.findChild<QCheckBox *>("CBIndActiA")->setChecked(true);
        d.SpdBttnAceptarClick();
        return d.result();
    }));
    EXPECT_FALSE(filtros.FBoFiltroAdicionalContr);
    EXPECT_TRUE(filtros.FBoFiltroAdicionalEmple);
    EXPECT_EQ(filtros.FNomEmpl, "ANA%");
    EXPECT_EQ(filtros.FEstCivi, "S");
    EXPECT_EQ(filtros.FStValorIndicador, "AB");
    EXPECT_TRUE(guion.messages().isEmpty()) << "filters in force: no ask-all question";
}

TEST_F(ZQBE, ClearEmptiesEntriesAndFilters)
{
    filtros.FBoFiltroAdicionalContr = true;
    // FCodCcos fills row 2 of the contract grid, the cell checked after clearing.
    filtros.FCodCcos = "10";
    filtros.FStValorIndicador = "I";
    campos[0].lStValoCampo = "x%";
    campos[1].lStValoCampo = "01/01/2020";
    llamada.PermiteFiltro = true;
    Llamar([&](TZQBE &d) {
        d.SpdBttnLimpiarClick();
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "");
        // A cleared date row goes back to the mask and not to empty text.
        EXPECT_EQ(Celda("StringGrid1", 2, 1), kMascara);
        EXPECT_EQ(Celda("SGAdicContr", 2, 1), "");
        EXPECT_FALSE(d.findChild<QCheckBox *>("CBAdicContr")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox *>("CBIndActiI")->isChecked());
        return int(QDialog::Rejected);
    });
}

TEST_F(ZQBE, SavesLoadsAndListsSelections)
{
    // The entry has two line breaks in a row. An INI value takes a single line, so the run of
    // breaks is saved as one blank: "pe% x".
    campos[0].lStValoCampo = "pe%\r\n\r\nx";
    Llamar([&](TZQBE &d) {
        EXPECT_EQ(Historial()->count(), 0) << "no folder yet";
        Grilla("StringGrid1")->setCurrentCell(3, 1);
        d.SpdBtnCriterioClick();
        d.SpdBttnNuevaClick();
        return int(QDialog::Rejected);
    });
    rtl::IniFile guardado(Archivo("SQL001"));
    EXPECT_EQ(guardado.readString("SQL", "NOM_EMPL"), "pe% x");
    EXPECT_EQ(guardado.readString("SQL", "FEC_INGR"), kMascara);
    // An empty row writes no key, even though the same column is saved under ORDER.
    EXPECT_FALSE(guardado.valueExists("SQL", "VAL_TRAN"));
    EXPECT_EQ(guardado.readString("ORDER", "0"), "VAL_TRAN - ASC");

    // A mask stored in another date format, and a column with no key.
    guardado.writeString("SQL", "FEC_INGR", "mm/dd/yyyy");
    guardado.deleteKey("SQL", "NOM_EMPL");
    // The call arrives with 7 in this row, so the empty cell checked below shows that loading
    // clears a row whose key is missing.
    campos[2].lStValoCampo = "7";
    Llamar([&](TZQBE &d) {
        EXPECT_EQ(Historial()->count(), 1);
        // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns int, so
        // this guard keeps item(0) from being used when the list is empty.
        if (Historial()->count() != 1)
            return int(QDialog::Rejected);
        EXPECT_EQ(Historial()->item(0)->text(), "SQL001");
        Historial()->setCurrentRow(0);
        d.LstVwConsultaClick();
        EXPECT_EQ(Historial()->item(0)->data(Qt::UserRole).toInt(), 1);
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "");
        EXPECT_EQ(Celda("StringGrid1", 2, 1), kMascara);
        EXPECT_EQ(Celda("StringGrid1", 3, 1), "") << "no key for VAL_TRAN";
        EXPECT_EQ(Orden(), QStringList{"VAL_TRAN - ASC"});
        return int(QDialog::Rejected);
    });
    // Loading a selection also brings its file up to date: the missing keys are added and the mask
    // is stored in the current format.
    EXPECT_TRUE(guardado.valueExists("SQL", "VAL_TRAN"));
    EXPECT_TRUE(guardado.valueExists("SQL", "NOM_EMPL"));
    EXPECT_EQ(guardado.readString("SQL", "FEC_INGR"), kMascara);
}

TEST_F(ZQBE, SavingWritesARowOfBlanksOverAnOlderValue)
{
    // The folder is made by hand because the file is written here before the dialog has saved
    // anything.
    ASSERT_TRUE(QDir().mkpath(raiz.filePath("Consultas/QWidget")));
    {
        rtl::IniFile viejo(Archivo("SQL001"));
        viejo.writeString("SQL", "NOM_EMPL", "viejo%");
        viejo.writeString("SQL", "VAL_TRAN", "7");
    }
    // Blanks count as an edited row and overwrite the older value with empty text. The VAL_TRAN
    // row is plainly empty, so its stored 7 survives.
    campos[0].lStValoCampo = "   ";
    Llamar([](TZQBE &d) {
        d.GuardarExpresion("SQL001");
        return int(QDialog::Rejected);
    });
    rtl::IniFile guardado(Archivo("SQL001"));
    // The default "ausente" tells a key with an empty value from a key that is not there.
    EXPECT_EQ(guardado.readString("SQL", "NOM_EMPL", "ausente"), "")
        << "the grid shows no criterion for NOM_EMPL";
    EXPECT_EQ(guardado.readString("SQL", "VAL_TRAN"), "7") << "an untouched row keeps its key";
}

TEST_F(ZQBE, RowsMoveByTheirDescriptionAndKeepTheirEntries)
{
    campos[0].lStValoCampo = "pe%";
    campos[2].lStValoCampo = "100";
    llamada.clauswhere = 1;
    ASSERT_TRUE(Llamar([&](TZQBE &) {
        QTableWidget *grilla = Grilla("StringGrid1");
        QWidget *vista = grilla->viewport();
        const QPoint desde = grilla->visualItemRect(grilla->item(3, 0)).center();
        const QPoint hasta = grilla->visualItemRect(grilla->item(1, 0)).center();
        // The press on the description of row 3 and the release on row 1 carry the row to the top
        // and push the others down: VAL_TRAN, NOM_EMPL, FEC_INGR.
        QTest::mousePress(vista, Qt::LeftButton, {}, desde);
        QTest::mouseMove(vista, hasta);
        QTest::mouseRelease(vista, Qt::LeftButton, {}, hasta);
        EXPECT_EQ(Celda("StringGrid1", 1, 3), "VAL_TRAN");
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "100");
        EXPECT_EQ(Celda("StringGrid1", 2, 3), "NOM_EMPL");
        EXPECT_EQ(Celda("StringGrid1", 0, 0), "DESCRIPCION") << "the title row stays";

        // A drag that starts in an entry cell moves nothing.
        const QPoint entrada = grilla->visualItemRect(grilla->item(3, 1)).center();
        QTest::mousePress(vista, Qt::LeftButton, {}, entrada);
        QTest::mouseRelease(vista, Qt::LeftButton, {}, hasta);
        EXPECT_EQ(Celda("StringGrid1", 3, 3), "FEC_INGR");
        return int(QDialog::Accepted);
    }));
    // The conditions follow the new order of the rows, while the entries go back to campos by
    // column, so the indexes there are unchanged.
    EXPECT_EQ(llamada.SQL, " where  (VAL_TRAN=100) and (UPPER(NOM_EMPL) like UPPER('pe%'))");
    EXPECT_EQ(campos[0].lStValoCampo, "pe%");
    EXPECT_EQ(campos[2].lStValoCampo, "100");
}

TEST_F(ZQBE, CriteriaGridHasTheInfoTipBackground)
{
    Llamar([&](TZQBE &d) {
        d.show();
        QTableWidget *grilla = Grilla("StringGrid1");
        const QColor infoTip = d.palette().color(QPalette::ToolTipBase);
        // If the tip colour were white, a grid with the usual white background would pass the
        // checks below without being coloured.
        EXPECT_NE(infoTip, QColor(Qt::white));
        const QImage imagen = grilla->viewport()->grab().toImage();
        const QRect celda = grilla->visualItemRect(grilla->item(3, 1));
        EXPECT_EQ(imagen.pixelColor(celda.center()), infoTip) << "an empty entry cell";
        // Four pixels above the lower edge lies empty viewport, as long as the three fields and
        // the title row do not fill it.
        EXPECT_EQ(imagen.pixelColor(celda.center().x(), imagen.height() - 4), infoTip)
            << "below the last row";
        d.hide();
        return int(QDialog::Rejected);
    });
}

TEST_F(ZQBE, NewNameFollowsTheCountAndMergesAnExistingFile)
{
    const QString carpeta = raiz.filePath("Consultas/QWidget");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    for (const char *n : {"A", "B", "SQL004"})
        rtl::IniFile(Archivo(n)).writeString("SQL", "OTRA", "1");
    QFile::remove(Archivo("B"));
    // With B removed and C added the folder holds A, C and SQL004: three files, which is the count
    // the new name is built from.
    rtl::IniFile(Archivo("C")).writeString("SQL", "OTRA", "1");
    campos.removeAt(1); // no date row: nothing to write
    Llamar([&](TZQBE &d) {
        EXPECT_EQ(Historial()->count(), 3);
        d.SpdBttnNuevaClick();
        // Three items plus one gives SQL004, a name already taken. The list gets a fourth item,
        // and the existing file is written into rather than replaced.
        EXPECT_EQ(Historial()->item(3)->text(), "SQL004");
        return int(QDialog::Rejected);
    });
    rtl::IniFile fusion(Archivo("SQL004"));
    // There is no entry, date row or ordering to save, so the older key is all the file holds.
    EXPECT_EQ(fusion.readSection("SQL"), QStringList{"OTRA"});
    EXPECT_FALSE(fusion.sectionExists("ORDER"));
}

TEST_F(ZQBE, BrowseRenameAndDelete)
{
    ASSERT_TRUE(QDir().mkpath(raiz.filePath("Consultas/QWidget")));
    rtl::IniFile(Archivo("SQL001")).writeString("SQL", "NOM_EMPL", "uno");
    rtl::IniFile(Archivo("SQL002")).writeString("SQL", "NOM_EMPL", "dos");
    Llamar([&](TZQBE &d) {
        // The argument gives the direction: true goes forward and false goes back, whatever the
        // method's name suggests.
        d.SpdBttnAnteriorClick(true);
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "uno") << "no focused item: the first";
        d.SpdBttnAnteriorClick(true);
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "dos");
        d.SpdBttnAnteriorClick(true);
        EXPECT_EQ(Historial()->currentRow(), 1) << "nothing after the last";
        d.SpdBttnAnteriorClick(false);
        EXPECT_EQ(Celda("StringGrid1", 1, 1), "uno");

        QListWidgetItem *item = Historial()->item(0);
        // The rename is started before the text changes, as the edited item alone no longer holds
        // the old name that has to be found on disk.
        d.Renombrar1Click();
        item->setText("  Mensual ");
        d.LstVwConsultaEdited(item);
        EXPECT_EQ(item->text(), "Mensual");
        EXPECT_TRUE(QFile::exists(Archivo("Mensual")));
        EXPECT_FALSE(QFile::exists(Archivo("SQL001")));

        // A name that leads out of the folder and one that another selection already has are both
        // refused, and the item gets its previous name back.
        for (const char *malo : {"../../fuera", "SQL002"}) {
            d.Renombrar1Click();
            item->setText(malo);
            EXPECT_THROW(d.LstVwConsultaEdited(item), rtl::InOutError) << malo;
            EXPECT_EQ(item->text(), "Mensual");
        }

        d.Borrar1Click();
        EXPECT_FALSE(QFile::exists(Archivo("Mensual")));
        EXPECT_EQ(Historial()->count(), 1);
        // The file is removed behind the dialog's back so that its own deletion fails.
        QFile::remove(Archivo("SQL002"));
        Historial()->setCurrentRow(0);
        d.SpdBttnBorraConsultaClick();
        EXPECT_EQ(Historial()->count(), 1) << "a failed deletion keeps the item";
        return int(QDialog::Rejected);
    });
}

// The first three flags set up the call. The next four say whether the second page, its two filter
// tabs and the status box are expected, and the last field is the width of the filter tabs in
// pixels.
struct CasoPaginas {
    const char *nombre;
    bool nmContr, biEmple, conEmpleado;
    bool consulta, contratos, biodata, estados;
    int anchoFiltros;
};

class ZQBEPaginas : public ZQBE, public ::testing::WithParamInterface<CasoPaginas>
{
};

TEST_P(ZQBEPaginas, SecondPageFollowsTheJoins)
{
    const CasoPaginas &caso = GetParam();
    // The presence of an employee column is what the dialog looks for among the fields, so
    // COD_EMPL replaces VAL_TRAN here.
    if (caso.conEmpleado)
        campos[2] = {"COD_EMPL", "Empleado", "I", ""};
    llamada.FBoNmContr = caso.nmContr;
    llamada.FBoBiEmple = caso.biEmple;
    llamada.PermiteFiltro = true;
    Llamar([&](TZQBE &d) {
        auto *paginas = d.findChild<QTabWidget *>("PageControl1");
        auto *filtrosPc = d.findChild<QTabWidget *>("PCFiltros");
        EXPECT_EQ(paginas->isTabVisible(1), caso.consulta);
        EXPECT_EQ(filtrosPc->isTabVisible(0), caso.contratos);
        EXPECT_EQ(filtrosPc->isTabVisible(1), caso.biodata);
        // isHidden tells whether the box itself was hidden. isVisible would also be false for a
        // box on a page that is not showing.
        EXPECT_EQ(!d.findChild<QWidget *>("GBIndi")->isHidden(), caso.estados);
        EXPECT_EQ(filtrosPc->width(), caso.anchoFiltros);
        return int(QDialog::Rejected);
    });
}

// The filter tabs are 578 wide when the status box is hidden and 416 when it takes its place
// beside them. Without employees the whole second page is hidden, while the inner tabs still keep
// their own state.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZQBEPaginas,
    ::testing::Values(
        CasoPaginas{"JoinsContracts", true, false, false, true, false, true, false, 578},
        CasoPaginas{"Employees", false, false, true, true, true, true, true, 416},
        CasoPaginas{"EmployeesWithPersonalData", false, true, true, true, true, false, true, 416},
        CasoPaginas{"NoEmployees", false, false, false, false, true, true, true, 416}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(ZQBE, HintAndColumnGuard)
{
    Llamar([&](TZQBE &d) {
        QTableWidget *grilla = Grilla("StringGrid1");
        // Column comes first and row second here, the opposite of Celda: column 0 of row 2 is the
        // description of the date field.
        d.StringGrid1MouseMove(grilla, 0, 2);
        EXPECT_EQ(grilla->toolTip(), "Fecha de Ingreso");
        d.StringGrid1MouseMove(grilla, 1, 2);
        EXPECT_EQ(grilla->toolTip(),
                  "Indique aquí las condiciones o filtros para realizar la consulta");
        // Only column 1 takes typing; selecting another column switches the grid's edit triggers
        // off.
        for (const auto &[columna, edita] : {std::pair{1, true}, {2, false}, {3, false}}) {
            d.StringGrid1SelectCell(columna, 1);
            EXPECT_EQ(grilla->editTriggers() != QAbstractItemView::NoEditTriggers, edita)
                << columna;
        }
        return int(QDialog::Rejected);
    });
}

TEST_F(ZQBE, Screenshot)
{
    campos[0].lStValoCampo = "pe%";
    // The employee column makes the second page available, which the second picture needs.
    campos[2] = {"COD_EMPL", "Empleado", "I", ""};
    filtros.FBoFiltroAdicionalContr = true;
    filtros.FCodCarg = "GER%";
    filtros.FStValorIndicador = "A";
    llamada.PermiteFiltro = true;
    Llamar([&](TZQBE &d) {
        Grilla("StringGrid1")->setCurrentCell(1, 1);
        d.SpdBtnCriterioClick();
        d.show();
        EXPECT_TRUE(SaveDialogScreenshot(d, QStringLiteral("TZQBE.png")));
        EXPECT_TRUE(ClippedTexts(d).isEmpty()) << ClippedTexts(d).join(", ").toStdString();
        QHeaderView *titulos = Grilla("StringGrid1")->horizontalHeader();
        for (int c = 0; c < 4; ++c) {
            const QString titulo = Celda("StringGrid1", 0, c);
            // The room for a title is its text width plus a margin on each side, the style's focus
            // margin and one pixel more. A narrower column would cut the title.
            const int margen = 2 * (d.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            EXPECT_LE(QFontMetrics(Grilla("StringGrid1")->font()).horizontalAdvance(titulo) +
                          margen,
                      titulos->sectionSize(c))
                << titulo.toStdString();
        }
        // The second page is brought to the front only after the checks on the first, so that each
        // picture shows its own page.
        d.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        EXPECT_TRUE(SaveDialogScreenshot(d, QStringLiteral("TZQBE_Consultas.png")));
        d.hide();
        return int(QDialog::Rejected);
    });
}

} // namespace
