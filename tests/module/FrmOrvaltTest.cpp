// The export form's stored settings and the handlers a test can reach
// without a server: the separator the run writes for each entry, the
// calendar's pick into the date, the path from the save dialog, and the
// inherited settings the form changes. The whole form against the real
// server, driven through the menu, is in tests/host/MenuExportTest.cpp.

#include "export/forms/UOrvalt.h"

#include "controls/UDateInfo.h"
#include "controls/ZsCmCod.h"
#include "controls/ZsFecha.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "export/DOrvalt.h"
#include "notes/ZNotas.h"
#include "qbe/forms/ZDBQBE.h"

#include "ui/DBGrid.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// A new fixture is built for each test, so settings, scripted answers and recorded dialogs do not
// carry over from one test to the next.
class FrmOrvaltTest : public ::testing::Test
{
protected:
    // Declaration order matters here. Members are built top to bottom and destroyed in reverse, so
    // the script is in place before the form exists, and the data module whose address the form
    // receives outlives it.
    ui::MessageScript guion;
    TDtmOrvalt dtm;
    TFrmOrvalt forma{&dtm};
};

// One separator entry: its index in the combo, the text shown, the code behind it, and the string
// Separador() must return.
struct CasoSeparador {
    int entrada;
    const char *texto;
    const char *codigo;
    const char *escrito;
};

class SeparadorTest : public FrmOrvaltTest, public ::testing::WithParamInterface<CasoSeparador>
{
};

// Code and written string are checked apart because they can differ. Entry 1 has the two-character
// code #9, yet Separador() must return the single tab character; for the other four entries both
// are the same.
TEST_P(SeparadorTest, EachEntryHasItsCodeAndTheTabEntryWritesATab)
{
    const CasoSeparador &c = GetParam();
    forma.ZsCmbSeparador->setCurrentIndex(c.entrada);
    EXPECT_EQ(forma.ZsCmbSeparador->currentText(), QString::fromUtf8(c.texto));
    EXPECT_EQ(forma.ZsCmbSeparador->CodigoActual(), QString::fromUtf8(c.codigo));
    EXPECT_EQ(forma.Separador(), QString::fromUtf8(c.escrito));
}

// The first number is the combo index, so reordering the form's entries means reordering these
// rows too.
INSTANTIATE_TEST_SUITE_P(Cases, SeparadorTest,
                         ::testing::Values(CasoSeparador{0, "Coma(,)", ",", ","},
                                           CasoSeparador{1, "Tabulador(Tab)", "#9", "\t"},
                                           CasoSeparador{2, "Punto y Coma(;)", ";", ";"},
                                           CasoSeparador{3, "Pipe(|)", "|", "|"},
                                           CasoSeparador{4, "Punto(.)", ".", "."}));

TEST_F(FrmOrvaltTest, StoredControlsAndTheInheritedSettingsItChanges)
{
    // Ties the combo to the five rows of SeparadorTest: a sixth entry fails here instead of going
    // untested.
    EXPECT_EQ(forma.ZsCmbSeparador->count(), 5);
    // The texts as shown, without the marks of their shortcut letters.
    EXPECT_EQ(QString(forma.GroupBox1->title()).remove(u'&'), QStringLiteral("Fecha de Proceso"));
    EXPECT_EQ(QString(forma.Label3->text()).remove(u'&'), QStringLiteral("Separador"));
    EXPECT_EQ(QString(forma.Label4->text()).remove(u'&'), QStringLiteral("Ruta del Arhivo"));
    EXPECT_EQ(forma.spdPath->text(), QStringLiteral("..."));
    EXPECT_EQ(forma.GrbDatos->title(), QStringLiteral("Nro. Reg(0)"));
    EXPECT_EQ(forma.BitBtnErrores->text(), QStringLiteral("Errores"));
    EXPECT_FALSE(forma.BitBtnErrores->isEnabled());
    EXPECT_EQ(forma.BitBtnErrores->parentWidget(), forma.PnlOkCancel);

    EXPECT_EQ(forma.ZSDBQbe1->Tag(), 1);
    EXPECT_EQ(forma.NotasLurien->TituloForma(), QStringLiteral("Exportación de movimientos"));
    EXPECT_EQ(forma.DCOMCnction->serverGuid(),
              QStringLiteral("{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}"));
    EXPECT_EQ(forma.DCOMCnction->serverName(), QStringLiteral("ZOrvalt.ZOrvaltDmr"));
    // Compares pointers, so the grid must reach the very dataset of the module passed to the form,
    // by way of DtsFrm.
    EXPECT_EQ(forma.DtsFrm->dataSet(), dtm.cdsOrvalt);
    EXPECT_EQ(forma.DBGrdDatos->dataSource(), forma.DtsFrm);

    const QStringList lArCampos = {"COD_UNEG", "COD_CCOS", "COD_CUEN", "VAL_TRAN",
                                   "NAT_TRAN", "OBS_ERVA", "NIT_TERC"};
    // An assert rather than an expect, since the loop and the width check below index the columns
    // and must not run past a shorter list.
    ASSERT_EQ(forma.DBGrdDatos->columns()->count(), lArCampos.size());
    for (int i = 0; i < lArCampos.size(); ++i)
        EXPECT_EQ(forma.DBGrdDatos->columns()->at(i)->fieldName(), lArCampos.at(i));
    // Column 5, counted from zero, is OBS_ERVA.
    EXPECT_EQ(forma.DBGrdDatos->columns()->at(5)->width(), 160);
}

TEST_F(FrmOrvaltTest, TheCalendarsPickGoesIntoTheDateUnlessNothingWasPicked)
{
    forma.EdtFecProc->setText(QStringLiteral("01/02/2026"));
    // The unknown date stands for no pick. The edit already holds a date, so a handler that
    // cleared or overwrote it would be noticed.
    forma.ZsFecInic->setFecha(kFechaDesconocida);
    forma.ZsFecInicClick();
    EXPECT_EQ(forma.EdtFecProc->text(), QStringLiteral("01/02/2026"));

    forma.ZsFecInic->setFecha(QStringLiteral("15/03/2026"));
    forma.ZsFecInicClick();
    EXPECT_EQ(forma.EdtFecProc->text(), QStringLiteral("15/03/2026"));
}

TEST_F(FrmOrvaltTest, ThePathButtonTakesTheChosenFileAndACancelLeavesThePath)
{
    forma.EdtPath->setText(QStringLiteral("antes.csv"));
    // An empty name plays the cancelled dialog. Each answer is queued before the click that
    // consumes it.
    guion.answerFile(QString());
    forma.spdPathClick();
    EXPECT_EQ(forma.EdtPath->text(), QStringLiteral("antes.csv"));

    guion.answerFile(QStringLiteral("/tmp/elegido.txt"));
    forma.spdPathClick();
    EXPECT_EQ(forma.EdtPath->text(), QStringLiteral("/tmp/elegido.txt"));
    // The cancelled dialog is recorded as well, so the accepted one is at index 1; the assert
    // guards that access.
    ASSERT_EQ(guion.fileDialogs().size(), 2);
    EXPECT_EQ(guion.fileDialogs().at(1).mode, ui::FileDialogMode::Save);
    EXPECT_EQ(guion.fileDialogs().at(1).options.title, QStringLiteral("LurieN - Exportar "));
    EXPECT_EQ(guion.fileDialogs().at(1).options.defaultExt, QStringLiteral("txt"));
}

TEST_F(FrmOrvaltTest, NoMeansNoRunAndNoCheck)
{
    guion.answer(ui::MessageButton::No);
    // A path of blanks gives a path check something to object to. With No as the answer, no
    // exception and exactly one message, the question itself, show that the handler stopped before
    // any such complaint.
    forma.EdtPath->setText(QStringLiteral("   "));
    EXPECT_NO_THROW(forma.BitBtnAceptaClick());
    ASSERT_EQ(guion.messages().size(), 1);
    EXPECT_EQ(guion.messages().at(0).text, QStringLiteral("¿Realmente desea iniciar el proceso?"));
    EXPECT_EQ(guion.messages().at(0).buttons, ui::MessageButton::Yes | ui::MessageButton::No);
}

} // namespace
