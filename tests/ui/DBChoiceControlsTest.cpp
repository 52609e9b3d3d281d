// The controls that choose a value for a field (radio group, look-up combo)
// and those that show a field's whole text (memo, label).
#include "../db/DataSetFixtures.h"

#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DBText.h"

#include "db/DataSource.h"
#include "ui/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using dbtest::def;

namespace
{

// Binds a radio group, a look-up combo, a memo and a label to one data set of notes, with a second
// data set of users feeding the combo's list. The fixture wires everything through two data
// sources and shows the window, so the tests can use real clicks and keys. A test moves the notes
// cursor or acts on a control, then reads the field and the other controls to see that both
// directions agree. Exceptions reach the errors list through the application's handler, and
// several tests end by checking that it stayed empty.
class DBChoiceControlsTest : public ::testing::Test
{
public:
    // The third note is deliberately unmatched: its kind "X" is not among the radio values and its
    // user "NADIE" has no row in the users data set.
    DBChoiceControlsTest()
        : notes(dbtest::makeDataSet({def("TIP_ALER", db::FieldType::String, 1),
                                     def("USU_ALTE", db::FieldType::String, 8),
                                     def("LIT_NOTA", db::FieldType::Memo)},
                                    {{"G", "ANA", "Primera línea\nSegunda línea"},
                                     {"U", "CARLOS", rtl::Variant::null()},
                                     {"X", "NADIE", "otra"}})),
          users(dbtest::makeDataSet(
              {def("cod_usua", db::FieldType::String, 8),
               def("nom_usua", db::FieldType::String, 40)},
              {{"ANA", "Ana Pérez"}, {"BERTA", "Berta Gómez"}, {"CARLOS", "Carlos Ruiz"}})),
          kind(new ui::DBRadioGroup("  Tipo  ", &window)), user(new ui::DBLookupComboBox(&window)),
          text(new ui::DBMemo(&window)), label(new ui::DBText(&window)),
          other(new QLineEdit(&window))
    {
        app.setOnException(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{kind, user, text, label, other})
            layout->addWidget(w);
        source.setDataSet(notes.get());
        userSource.setDataSet(users.get());
        kind->setItems({"Genérica", "Usuario"});
        kind->setValues({"G", "U"});
        kind->setColumns(2);
        kind->setDataSource(&source);
        kind->setDataField("TIP_ALER");
        user->setListSource(&userSource);
        // The first list field is the text the closed combo shows; the second becomes another
        // column of the drop-down list.
        user->setListField("nom_usua;cod_usua");
        user->setKeyField("cod_usua");
        user->setDataSource(&source);
        user->setDataField("USU_ALTE");
        text->setDataSource(&source);
        text->setDataField("LIT_NOTA");
        label->setDataSource(&source);
        label->setDataField("USU_ALTE");
        window.show();
        window.activateWindow();
        // Keyboard focus works only in an active window, so the tests must not start earlier.
        // EXPECT is used because ASSERT contains a return statement with a value, which a
        // constructor cannot have.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QString value(const char *field) const
    {
        return notes->fieldByName(QString::fromLatin1(field))->asString();
    }
    // Relies on findChildren() returning the buttons in the order of the items, so index 1 is
    // "Usuario".
    QRadioButton *button(int index) const { return kind->findChildren<QRadioButton *>().at(index); }

    ui::Application app;
    QStringList errors;
    // Members are destroyed in reverse order: the window goes first and takes its child controls
    // along, then the data sources, then the data sets they point to. Keep this order when adding
    // members.
    std::unique_ptr<db::ClientDataSet> notes;
    std::unique_ptr<db::ClientDataSet> users;
    db::DataSource source;
    db::DataSource userSource;
    QWidget window;
    ui::DBRadioGroup *kind;
    ui::DBLookupComboBox *user;
    ui::DBMemo *text;
    ui::DBText *label;
    QLineEdit *other;
};

TEST_F(DBChoiceControlsTest, EachControlShowsItsFieldAsTheRecordChanges)
{
    // One expected line per record. For the third, no radio button is chosen (-1) and the combo is
    // empty, while the label still shows the raw code.
    const struct {
        int kind;
        const char *user;
        const char *text;
    } kRows[] = {
        {0, "Ana Pérez", "Primera línea\nSegunda línea"}, {1, "Carlos Ruiz", ""}, {-1, "", "otra"}};
    for (const auto &row : kRows) {
        EXPECT_EQ(kind->itemIndex(), row.kind) << row.user;
        EXPECT_EQ(user->currentText(), QString::fromUtf8(row.user));
        EXPECT_EQ(text->toPlainText(), QString::fromUtf8(row.text));
        EXPECT_EQ(label->text(), value("USU_ALTE"));
        notes->next();
    }
    EXPECT_EQ(users->recNo(), 1) << "the list is read without moving the list's cursor";
}

TEST_F(DBChoiceControlsTest, ClickingARadioButtonWritesItsValue)
{
    // The click lands near the left edge, on the round mark, because a button can be much wider
    // than its caption.
    QTest::mouseClick(button(1), Qt::LeftButton, {}, QPoint(6, button(1)->height() / 2));
    EXPECT_EQ(notes->state(), db::DataSetState::Edit);
    EXPECT_EQ(value("TIP_ALER"), "U");
    notes->post();
    EXPECT_EQ(value("TIP_ALER"), "U");

    // With no values the stored "U" is compared with the captions "Genérica" and "Usuario",
    // matches neither, and no button is chosen.
    kind->setValues({});
    EXPECT_EQ(kind->itemIndex(), -1) << "without values the captions are the values";
    notes->setReadOnly(true);
    QTest::mouseClick(button(0), Qt::LeftButton, {}, QPoint(6, button(0)->height() / 2));
    EXPECT_EQ(kind->itemIndex(), -1) << "a read-only data set takes no click";
    EXPECT_EQ(value("TIP_ALER"), "U");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DBChoiceControlsTest, TheLookUpComboShowsTheListFieldAndWritesTheKey)
{
    user->setFocus();
    // Down on the closed combo goes from the first user to the second, and the key is written
    // without any popup.
    QTest::keyClick(user, Qt::Key_Down);
    EXPECT_EQ(user->currentText(), "Berta Gómez");
    EXPECT_EQ(value("USU_ALTE"), "BERTA") << "the chosen row's key goes into the field";
    EXPECT_EQ(label->text(), "BERTA");
    // The record was edited but not posted, so cancelling restores ANA in the field and the combo
    // has to follow.
    notes->cancel();
    EXPECT_EQ(user->currentText(), "Ana Pérez");

    user->showPopup();
    QAbstractItemView *list = user->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->columnCount(), 2) << "one column per list field";
    const QModelIndex carlos = list->model()->index(2, 0);
    // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to the
    // list itself. Row 2 is CARLOS.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(carlos).center());
    EXPECT_EQ(value("USU_ALTE"), "CARLOS");
    // Posting makes CARLOS the stored value, which the later cancel() goes back to.
    notes->post();

    // The row is added after the combo has already shown its list, so the combo must pick up the
    // change to find DORA.
    users->appendRecord({"DORA", "Dora Díaz"});
    notes->edit();
    notes->fieldByName("USU_ALTE")->setAsString("DORA");
    EXPECT_EQ(user->currentText(), "Dora Díaz") << "the list follows the list source's rows";

    notes->cancel();
    user->setReadOnly(true);
    QTest::keyClick(user, Qt::Key_Down);
    EXPECT_EQ(value("USU_ALTE"), "CARLOS") << "a read-only combo changes nothing";
    EXPECT_EQ(user->currentText(), "Carlos Ruiz");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DBChoiceControlsTest, TheMemoWritesItsTextWhenLeftAndEscapeBringsTheFieldBack)
{
    text->setFocus();
    // Without this the new line would be typed wherever the text cursor happens to be, not after
    // the second line.
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "Tercera");
    EXPECT_EQ(notes->state(), db::DataSetState::Edit);
    // Moving the focus away is what writes the memo into the field; up to here only the record's
    // state has changed.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(value("LIT_NOTA"), "Primera línea\nSegunda línea\nTercera");

    text->setFocus();
    // Escape goes back to the field's present value, which already holds "Tercera" although the
    // record is not yet posted. The post that follows must not bring "xyz" back.
    QTest::keyClicks(text, "xyz");
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(text->toPlainText(), "Primera línea\nSegunda línea\nTercera");
    notes->post();
    EXPECT_EQ(value("LIT_NOTA"), "Primera línea\nSegunda línea\nTercera");

    notes->setReadOnly(true);
    text->setFocus();
    QTest::keyClicks(text, "no");
    EXPECT_EQ(text->toPlainText(), "Primera línea\nSegunda línea\nTercera");
}

} // namespace
