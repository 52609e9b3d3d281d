// A small form with every data-aware control over one data set, drawn to
// screenshots/ui_db_controls.png for a person to look at.
#include "../db/DataSetFixtures.h"
#include "../module/DialogScreenshot.h"

#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"

#include "db/DataSource.h"
#include "ui/Application.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using dbtest::def;

// Builds a form by hand with a grid, edit, combo, label, radio group, check box and memo over one
// data set of notes, plus a users data set for the combo's list. The controls share one data
// source, so they all show the same current record, the first one. After the window is on screen a
// grid cell is opened for editing, a few controls are checked against that record, and the form is
// saved as a picture. The checks come before the picture so that wrong contents are reported as
// failures and not left for the viewer to notice.
TEST(DBControlsPicture, AFormWithEveryControl)
{
    ui::Application app;
    // The first row is the one shown and checked: alert "S", kind "U" and user BERTA, with a memo
    // of two lines. The other rows give the grid something to list.
    auto notes = dbtest::makeDataSet(
        {def("TEM_NOTA", db::FieldType::String, 30), def("ALE_NOTA", db::FieldType::String, 1),
         def("TIP_ALER", db::FieldType::String, 1), def("USU_ALTE", db::FieldType::String, 8),
         def("RUT_FILE", db::FieldType::String, 60), def("LIT_NOTA", db::FieldType::Memo)},
        {{"Revisar nómina de enero", "S", "U", "BERTA", "/home/lurien/nomina-enero.pdf",
          "Comparar con el cierre del año anterior.\nAvisar a contabilidad."},
         {"Vacaciones de Ana", "N", "G", "ANA", "", "Del 3 al 17 de febrero."},
         {"Auditoría externa", "S", "U", "CARLOS", "/home/lurien/auditoria.xlsx", ""}});
    auto users = dbtest::makeDataSet(
        {def("cod_usua", db::FieldType::String, 8), def("nom_usua", db::FieldType::String, 40)},
        {{"ANA", "Ana Pérez"}, {"BERTA", "Berta Gómez"}, {"CARLOS", "Carlos Ruiz"}});
    db::DataSource source;
    source.setDataSet(notes.get());
    db::DataSource userSource;
    userSource.setDataSet(users.get());

    // Declared after the data sets and sources, so it is destroyed before them, together with the
    // controls that point to them.
    QWidget form;
    form.setWindowTitle(QStringLiteral("Notas"));
    auto *layout = new QVBoxLayout(&form);
    auto *grid = new ui::DBGrid(&form);
    grid->setDataSource(&source);
    ui::DBGridColumn *subjectColumn = grid->columns()->add("TEM_NOTA");
    subjectColumn->setTitle(QStringLiteral("Tema"));
    subjectColumn->setWidth(200);
    grid->columns()->add("ALE_NOTA")->setTitle(QStringLiteral("Alerta"));
    // Third column added, hence index 2 when a cell is opened further down.
    ui::DBGridColumn *file = grid->columns()->add("RUT_FILE");
    file->setTitle(QStringLiteral("Archivo"));
    file->setWidth(220);
    file->setButtonStyle(ui::DBGridColumn::ButtonStyle::Ellipsis);
    // Starts from the grid's own title font so that just the weight changes.
    QFont bold = grid->titleFont();
    bold.setBold(true);
    grid->setTitleFont(bold);
    // Adds one option to those already set; assigning it alone would switch the others off.
    grid->setOptions(grid->options() | ui::DBGrid::Option::AlwaysShowSelection);
    grid->setMinimumHeight(110);
    layout->addWidget(grid);

    auto *fields = new QFormLayout;
    auto *subject = new ui::DBEdit(&form);
    subject->setDataSource(&source);
    subject->setDataField("TEM_NOTA");
    fields->addRow(QStringLiteral("Tema"), subject);
    auto *user = new ui::DBLookupComboBox(&form);
    user->setListSource(&userSource);
    // The name comes first and is what the closed combo shows; the code is a second column in its
    // list.
    user->setListField("nom_usua;cod_usua");
    user->setKeyField("cod_usua");
    user->setDataSource(&source);
    user->setDataField("USU_ALTE");
    fields->addRow(QStringLiteral("Usuario Alterno"), user);
    // Bound to the same field as the combo, but shows the stored code BERTA where the combo shows
    // "Berta Gómez".
    auto *code = new ui::DBText(&form);
    code->setDataSource(&source);
    code->setDataField("USU_ALTE");
    fields->addRow(QStringLiteral("Código"), code);
    layout->addLayout(fields);

    auto *row = new QHBoxLayout;
    auto *kind = new ui::DBRadioGroup(QStringLiteral("  Tipo  "), &form);
    kind->setItems({QStringLiteral("Genérica"), QStringLiteral("Usuario")});
    // Values pair with the items by position, so "U" selects the second button, index 1.
    kind->setValues({"G", "U"});
    kind->setColumns(2);
    kind->setDataSource(&source);
    kind->setDataField("TIP_ALER");
    row->addWidget(kind);
    // No checked or unchecked values are set here; the defaults already take "S" as checked, as
    // the check below shows.
    auto *alert = new ui::DBCheckBox(QStringLiteral("Alertas"), &form);
    alert->setDataSource(&source);
    alert->setDataField("ALE_NOTA");
    row->addWidget(alert);
    row->addStretch();
    layout->addLayout(row);

    auto *memo = new ui::DBMemo(&form);
    memo->setDataSource(&source);
    memo->setDataField("LIT_NOTA");
    memo->setFixedHeight(60);
    layout->addWidget(memo);

    form.resize(560, 420);
    form.show();
    // The window must be on screen before focus and keys are sent and before the picture is taken.
    // ASSERT stops the test here, since the rest would be meaningless without it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->view()->model()->index(0, 2));
    // F2 opens the file cell for editing, so its ellipsis button appears in the picture.
    QTest::keyClick(grid->view(), Qt::Key_F2);
    // Lets pending layout and paint work finish before the form is captured.
    QApplication::processEvents();

    EXPECT_EQ(subject->text(), QStringLiteral("Revisar nómina de enero"));
    EXPECT_EQ(user->currentText(), QStringLiteral("Berta Gómez"));
    EXPECT_EQ(kind->itemIndex(), 1);
    EXPECT_EQ(alert->checkState(), Qt::Checked);
    EXPECT_TRUE(SaveDialogScreenshot(form, QStringLiteral("ui_db_controls.png")));
}
