// The controls bound to one field: each shows its field as the record
// changes, a change by the user edits the record and is written into the
// field, and nothing changes where the control, the field or the data set
// is read-only.
#include "../db/DataSetFixtures.h"

#include "ui/DBCheckBox.h"
#include "ui/DBEdit.h"

#include "db/DataSource.h"
#include "ui/Application.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using dbtest::def;

namespace
{

// Binds an edit and two check boxes, one over a text field and one over a boolean field, to a
// single data set, with a plain line edit beside them to take the focus away. The tests type and
// click as a user would, then compare the control, the field and the data set's state. The edit
// writes its text when it loses the focus or the record is posted, whereas a check box writes on
// the click itself. Exceptions are gathered in a list that some tests expect to be empty.
class DBFieldControlsTest : public ::testing::Test
{
public:
    // The three records cover the three states of a check box: checked, unchecked, and null for
    // both fields in the last one.
    DBFieldControlsTest()
        : data(dbtest::makeDataSet({def("NOMBRE", db::FieldType::String, 10),
                                    def("ALE_NOTA", db::FieldType::String, 1),
                                    def("ACTIVO", db::FieldType::Boolean)},
                                   {{"Ana", "S", true},
                                    {"Berta", "N", false},
                                    {"Carlos", rtl::Variant::null(), rtl::Variant::null()}})),
          edit(new ui::DBEdit(&window)), check(new ui::DBCheckBox("Alertas", &window)),
          boolean(new ui::DBCheckBox("Activo", &window)), other(new QLineEdit(&window))
    {
        app.setOnException(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{edit, check, boolean, other})
            layout->addWidget(w);
        source.setDataSet(data.get());
        edit->setDataSource(&source);
        edit->setDataField("NOMBRE");
        check->setDataSource(&source);
        check->setDataField("ALE_NOTA");
        boolean->setDataSource(&source);
        boolean->setDataField("ACTIVO");
        window.show();
        window.activateWindow();
        // Focus changes drive the writing of the edit, and they need an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QString value(const char *field) const
    {
        return data->fieldByName(QString::fromLatin1(field))->asString();
    }
    // Gives the focus to the plain edit, which makes the bound edit write its text if it was
    // changed.
    void leave() { other->setFocus(Qt::TabFocusReason); }
    // A click on the box itself (the widget is as wide as the window).
    static void click(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    ui::Application app;
    QStringList errors;
    // Destruction runs from the last member up: the window deletes its controls first, then the
    // source goes, then the data set. The raw pointers below are owned by the window.
    std::unique_ptr<db::ClientDataSet> data;
    db::DataSource source;
    QWidget window;
    ui::DBEdit *edit;
    ui::DBCheckBox *check;
    ui::DBCheckBox *boolean;
    QLineEdit *other;
};

TEST_F(DBFieldControlsTest, ControlsShowTheirFieldAsTheRecordChanges)
{
    // A null field shows as partially checked, which differs from the unchecked box of a closed
    // data set tested further down.
    const struct {
        const char *name;
        Qt::CheckState alert;
        Qt::CheckState active;
    } kRows[] = {{"Ana", Qt::Checked, Qt::Checked},
                 {"Berta", Qt::Unchecked, Qt::Unchecked},
                 {"Carlos", Qt::PartiallyChecked, Qt::PartiallyChecked}};
    for (const auto &row : kRows) {
        EXPECT_EQ(edit->text(), row.name);
        EXPECT_EQ(check->checkState(), row.alert) << row.name;
        EXPECT_EQ(boolean->checkState(), row.active) << row.name;
        data->next();
    }
    data->close();
    EXPECT_EQ(edit->text(), "") << "a closed data set shows nothing";
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
}

TEST_F(DBFieldControlsTest, TypingEditsTheRecordAndLeavingWritesTheField)
{
    edit->setFocus();
    // With the old text selected, typing replaces "Ana" instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Amparo");
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    EXPECT_EQ(value("NOMBRE"), "Ana") << "nothing is written while typing";
    leave();
    EXPECT_EQ(value("NOMBRE"), "Amparo");
    data->post();
    // The typing and the write belong to one edit of one record, so a single change is logged.
    EXPECT_EQ(data->changeCount(), 1);

    edit->setFocus();
    // The keys change just the control's text. After Escape nothing is left to write, so the post
    // below keeps "Amparo".
    QTest::keyClicks(edit, "xyz");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "Amparo") << "Escape brings the field back";
    data->post();
    EXPECT_EQ(value("NOMBRE"), "Amparo");
}

TEST_F(DBFieldControlsTest, PostingWritesWhatTheEditHolds)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Alba");
    // The focus is still in the edit and leave() was not called, so the post itself has to fetch
    // the typed text.
    data->post();
    EXPECT_EQ(value("NOMBRE"), "Alba");
    EXPECT_EQ(edit->maxLength(), 10) << "a text field limits the length to its size";
}

TEST_F(DBFieldControlsTest, ClickingTheCheckBoxWritesItsValues)
{
    click(check);
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    EXPECT_EQ(value("ALE_NOTA"), "N") << "the click writes at once";
    click(check);
    EXPECT_EQ(value("ALE_NOTA"), "S");
    click(boolean);
    EXPECT_FALSE(data->fieldByName("ACTIVO")->asBoolean());
    data->post();

    // Moves to Carlos, whose alert field is null; the box therefore starts out partially checked.
    data->last();
    // A list separated by semicolons: any of its entries is meant as checked, but a click can
    // write just one.
    check->setValueChecked("Y;S");
    check->setValueUnchecked("X");
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    // The cycle runs from partial to checked to unchecked, writing "Y" and then "X". Greyed is not
    // offered to the user yet.
    click(check);
    EXPECT_EQ(value("ALE_NOTA"), "Y") << "the first of the checked values";
    click(check);
    EXPECT_EQ(value("ALE_NOTA"), "X");
    // Now the click after unchecked leads to the greyed state and not back to checked.
    check->setAllowGrayed(true);
    click(check);
    EXPECT_TRUE(data->fieldByName("ALE_NOTA")->isNull()) << "greyed writes null";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DBFieldControlsTest, NothingChangesWhereTheControlTheFieldOrTheDataSetIsReadOnly)
{
    // Each case switches on one prohibition; the name goes into the failure messages to tell which
    // case broke.
    const struct {
        const char *name;
        std::function<void(DBFieldControlsTest &)> forbid;
    } kCases[] = {
        {"controls read-only",
         [](DBFieldControlsTest &t) {
             t.edit->setReadOnly(true);
             t.check->setReadOnly(true);
         }},
        {"fields read-only",
         [](DBFieldControlsTest &t) {
             t.data->fieldByName("NOMBRE")->setReadOnly(true);
             t.data->fieldByName("ALE_NOTA")->setReadOnly(true);
         }},
        {"data set read-only", [](DBFieldControlsTest &t) { t.data->setReadOnly(true); }},
        {"no auto edit", [](DBFieldControlsTest &t) { t.source.setAutoEdit(false); }},
    };
    for (const auto &c : kCases) {
        // All prohibitions are lifted before each case, so that the one applied by forbid() is the
        // single thing holding the change back.
        edit->setReadOnly(false);
        check->setReadOnly(false);
        data->fieldByName("NOMBRE")->setReadOnly(false);
        data->fieldByName("ALE_NOTA")->setReadOnly(false);
        data->setReadOnly(false);
        source.setAutoEdit(true);
        c.forbid(*this);
        edit->setFocus();
        QTest::keyClicks(edit, "Zz");
        click(check);
        // Leaving the edit is the moment it would write, so it is done before the checks to catch
        // a write that slips through.
        leave();
        // Browse shows that neither the keys nor the click even started an edit; the lines below
        // check that the controls did not drift from their fields.
        EXPECT_EQ(data->state(), db::DataSetState::Browse) << c.name;
        EXPECT_EQ(edit->text(), "Ana") << c.name;
        EXPECT_EQ(check->checkState(), Qt::Checked) << c.name;
        EXPECT_EQ(value("NOMBRE"), "Ana") << c.name;
        EXPECT_EQ(value("ALE_NOTA"), "S") << c.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
