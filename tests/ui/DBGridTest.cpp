// The data grid: its current row and the data set's cursor follow each other
// (clicks, keys, data set moves, on a large data set too), editing in place
// goes through the data set's edit cycle, and only the rows on screen are
// the view's.
#include "../db/DataSetFixtures.h"

#include "ui/DBGrid.h"

#include "db/DataSource.h"
#include "ui/Application.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using dbtest::def;

namespace
{

// A grid of five people in a real window, with a data source in between as in a form. The tests
// act through the mouse, the keyboard or the data set and then check the other side. The line edit
// is a second control that can take the focus.
class DBGridTest : public ::testing::Test
{
public:
    // Derived fixtures pass in their own rows. The grid and the line edit get the window as
    // parent, so the window deletes them.
    explicit DBGridTest(std::unique_ptr<db::ClientDataSet> rows = peopleRows())
        : data(std::move(rows)), grid(new ui::DBGrid(&window)), other(new QLineEdit(&window))
    {
        // Errors raised while events are handled do not reach the test's own code. They are
        // gathered here, and tests check that the list is empty.
        app.setOnException(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(420, 260);
        source.setDataSet(data.get());
        grid->setDataSource(&source);
        window.show();
        window.activateWindow();
        // The keys go to the widget with the focus, and there is none until the window is active.
        // EXPECT is used because ASSERT cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    static std::unique_ptr<db::ClientDataSet> peopleRows()
    {
        // Record numbers count from 1 and grid rows from 0, so Berta is record 2 and row 1.
        return dbtest::makeDataSet({def("COD", db::FieldType::Integer),
                                    def("NOMBRE", db::FieldType::String, 20),
                                    def("IND", db::FieldType::String, 1)},
                                   {{1, "Ana", "S"},
                                    {2, "Berta", "N"},
                                    {3, "Carlos", "S"},
                                    {4, "Dora", "N"},
                                    {5, "Elena", "S"}});
    }

    QTableView *view() const { return grid->view(); }
    // Rows count from the top of the screen, not from the start of the data set.
    QModelIndex cell(int visibleRow, int column) const
    {
        return view()->model()->index(visibleRow, column);
    }
    // A real click in the middle of the cell, so the cell has to be on screen.
    void click(int visibleRow, int column)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          view()->visualRect(cell(visibleRow, column)).center());
    }
    // Keys go where the user's would: to the widget with the focus (the
    // cell editor once one is open).
    static void type(const QString &text)
    {
        // Sent one by one, asking for the focus each time: the first key may open the cell editor,
        // and the rest must go there.
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // The cell editor commits after the key, from the event loop.
        QCoreApplication::processEvents();
    }
    // Reads the current record's field from the data set, not from the grid, so it shows what was
    // really written.
    QString value(const char *field) const
    {
        return data->fieldByName(QString::fromLatin1(field))->asString();
    }
    // The data set row the grid's current cell is on.
    int gridRow() const { return grid->topRow() + view()->currentIndex().row(); }

    // Members are destroyed from the bottom up: the window takes the grid with it before the
    // source, the data set and the application go.
    ui::Application app;
    QStringList errors;
    std::unique_ptr<db::ClientDataSet> data;
    db::DataSource source;
    QWidget window;
    ui::DBGrid *grid;
    QLineEdit *other;
};

TEST_F(DBGridTest, DefaultColumnsShowTheVisibleFieldsWithTheirLabels)
{
    ASSERT_EQ(grid->columns()->count(), 3);
    EXPECT_TRUE(grid->columns()->isDefault());
    EXPECT_EQ(grid->cellText(1, 1), "Berta");
    EXPECT_EQ(view()->model()->headerData(1, Qt::Horizontal).toString(), "NOMBRE");

    // The first column added replaces the default ones, so the grid shows these three entries and
    // no longer a column for each field.
    grid->columns()->add("NOMBRE")->setTitle("Nombre");
    ui::DBGridColumn *hidden = grid->columns()->add("IND");
    hidden->setVisible(false);
    grid->columns()->add("COD")->setWidth(77);
    EXPECT_FALSE(grid->columns()->isDefault());
    ASSERT_EQ(view()->model()->columnCount(), 2) << "the hidden column is not shown";
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Nombre");
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(1), 77);
    EXPECT_EQ(grid->cellText(2, 0), "Carlos");
    // cellText counts hidden columns too: COD is column 2 here, although it is section 1 in the
    // view's header above.
    EXPECT_EQ(grid->cellText(2, 2), "3");
    EXPECT_EQ(grid->columns()->at(1)->field(), data->fieldByName("IND"));
}

// A closed data set leaves the headings as they were, not the field names.
TEST_F(DBGridTest, HeadingsKeepTheFieldsLabelsWhenTheRowsAreClosed)
{
    grid->columns()->add("NOMBRE");
    // Set after the column was made: a column without a title of its own has to follow the field's
    // label.
    data->fieldByName("NOMBRE")->setDisplayLabel("Nombre del cliente");
    grid->columns()->add("COD");
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Nombre del cliente");

    data->close();
    // Closing takes the field away, so the heading checked next can no longer come from it.
    EXPECT_EQ(grid->columns()->at(0)->field(), nullptr);
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Nombre del cliente");
    EXPECT_EQ(view()->model()->headerData(1, Qt::Horizontal).toString(), "COD");
}

TEST_F(DBGridTest, ColumnsComeFromAStoredListOfEntries)
{
    // An entry is the field, the width and the title, parted by bars. Only the first two bars
    // count, so a title can hold one itself.
    grid->setColumnList({"NOMBRE|160|Nombre | apellido", "COD", "IND|-1|Indicador"});
    ASSERT_EQ(grid->columns()->count(), 3);
    EXPECT_EQ(grid->columns()->at(0)->title(), "Nombre | apellido");
    EXPECT_EQ(grid->columns()->at(0)->width(), 160);
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(0), 160);
    EXPECT_EQ(grid->columns()->at(1)->width(), -1) << "the field's width";
    EXPECT_EQ(grid->columns()->at(1)->title(), "COD");
    EXPECT_EQ(grid->columns()->at(2)->title(), "Indicador");
    EXPECT_EQ(grid->cellText(0, 0), "Ana");
    // The list comes back in its shortest form: the width -1 is left empty, and COD, with neither
    // width nor title of its own, stays a bare name.
    EXPECT_EQ(grid->columnList(),
              QStringList({"NOMBRE|160|Nombre | apellido", "COD", "IND||Indicador"}));
    // An empty list brings the default columns back; it does not leave the grid without any.
    grid->setColumnList({});
    EXPECT_TRUE(grid->columns()->isDefault());
    EXPECT_EQ(grid->columns()->count(), 3);
}

TEST_F(DBGridTest, RowsAreAsHighAsTheFontAndFillTheGrid)
{
    const int height = view()->verticalHeader()->defaultSectionSize();
    // Whole rows that fit before the change. The larger font and the lower window below must both
    // bring this number down.
    const int fitting = view()->viewport()->height() / height;
    QFont larger = grid->font();
    larger.setPointSize(larger.pointSize() * 2);
    grid->setFont(larger);
    EXPECT_GT(view()->verticalHeader()->defaultSectionSize(), height);
    window.resize(420, 120);
    QApplication::processEvents();
    EXPECT_LT(view()->viewport()->height() / view()->verticalHeader()->defaultSectionSize(),
              fitting);
    // Going to the last record must fill the screen from the bottom, with no blank rows under it:
    // top row plus visible rows gives exactly 5.
    data->last();
    EXPECT_EQ(gridRow(), 4);
    EXPECT_EQ(grid->topRow() + grid->visibleRowCount(), 5) << "the last row ends the screen";
}

TEST_F(DBGridTest, ClickingARowMovesTheDataSetAndMovingTheDataSetMovesTheRow)
{
    // Row 3 is the fourth record, since the grid has not scrolled.
    click(3, 1);
    EXPECT_EQ(data->recNo(), 4);
    EXPECT_EQ(value("NOMBRE"), "Dora");
    EXPECT_EQ(grid->selectedField(), data->fieldByName("NOMBRE"));

    data->prior();
    EXPECT_EQ(gridRow(), 2);
    ASSERT_TRUE(data->locate("NOMBRE", QStringLiteral("Elena")));
    EXPECT_EQ(gridRow(), 4);
    // A move made by the data set changes the row only; the column is the one clicked above.
    EXPECT_EQ(view()->currentIndex().column(), 1) << "the column stays";
    data->first();
    EXPECT_EQ(gridRow(), 0);
    // The row header marks the current record. The tests below meet the marks for a record being
    // edited and for a new one.
    EXPECT_EQ(view()->model()->headerData(0, Qt::Vertical).toString(), "▶");

    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(data->recNo(), 3);
    // Ctrl+End goes to the last record, while End alone is left to moving within the row.
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data->recNo(), 5);
    press(Qt::Key_Up);
    EXPECT_EQ(data->recNo(), 4);
    EXPECT_EQ(gridRow(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DBGridTest, TypingInACellEditsTheRecordAndMovingOffItPosts)
{
    click(1, 1);
    type("Bea");
    EXPECT_EQ(data->state(), db::DataSetState::Edit) << "typing puts the data set in edit";
    // The mark in the row header changes with the state of the data set.
    EXPECT_EQ(view()->model()->headerData(1, Qt::Vertical).toString(), "I");
    press(Qt::Key_Return);
    EXPECT_EQ(value("NOMBRE"), "Bea") << "Enter writes the cell into the field";
    // Enter ends the cell only. The record stays in edit, so further cells can be changed before
    // it is posted.
    EXPECT_EQ(data->state(), db::DataSetState::Edit);

    press(Qt::Key_Down);
    EXPECT_EQ(data->state(), db::DataSetState::Browse) << "moving off the row posts";
    EXPECT_EQ(data->recNo(), 3);
    EXPECT_EQ(grid->cellText(1, 1), "Bea");
    data->prior();
    EXPECT_EQ(value("NOMBRE"), "Bea");
    // The typed letters, the Enter and the move made a single change to the record.
    EXPECT_EQ(data->changeCount(), 1);
}

TEST_F(DBGridTest, AnOpenCellIsWrittenWhenTheRecordIsPostedElsewhere)
{
    click(0, 1);
    type("Amalia");
    // The editor is still open and no key has ended it. The grid must hand its text to the field
    // before the record is posted, or "Amalia" would be lost.
    data->post();
    EXPECT_EQ(value("NOMBRE"), "Amalia");
    EXPECT_EQ(data->state(), db::DataSetState::Browse);
}

TEST_F(DBGridTest, EscapeRevertsTheCellThenCancelsTheRecord)
{
    click(2, 1);
    type("Cx");
    press(Qt::Key_Escape);
    // The first Escape drops the typed text, but the record remains in edit, with the field as it
    // was.
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    EXPECT_EQ(value("NOMBRE"), "Carlos");
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), db::DataSetState::Browse);
    // The cancelled record leaves no trace in the change log.
    EXPECT_EQ(data->changeCount(), 0);
}

TEST_F(DBGridTest, NothingIsEditedWhereTheGridTheColumnTheFieldOrTheDataSetSaysNo)
{
    // Each case turns off one thing that editing depends on; the rest stay as they are by default,
    // so each is shown to be enough by itself.
    const struct {
        const char *name;
        std::function<void(DBGridTest &)> forbid;
    } kCases[] = {
        {"grid read-only", [](DBGridTest &t) { t.grid->setReadOnly(true); }},
        {"no editing option",
         [](DBGridTest &t) {
             t.grid->setOptions(ui::DBGrid::DefaultOptions &
                                ~ui::DBGrid::Options(ui::DBGrid::Option::Editing));
         }},
        {"whole rows selected",
         [](DBGridTest &t) {
             t.grid->setOptions(ui::DBGrid::DefaultOptions | ui::DBGrid::Option::RowSelect);
         }},
        {"column read-only", [](DBGridTest &t) { t.grid->columns()->at(1)->setReadOnly(true); }},
        {"field read-only",
         [](DBGridTest &t) { t.data->fieldByName("NOMBRE")->setReadOnly(true); }},
        {"data set read-only", [](DBGridTest &t) { t.data->setReadOnly(true); }},
        {"no auto edit", [](DBGridTest &t) { t.source.setAutoEdit(false); }},
    };
    for (const auto &c : kCases) {
        // Everything is allowed again first, or the ban of one case would hide the result of the
        // next.
        grid->setReadOnly(false);
        grid->setOptions(ui::DBGrid::DefaultOptions);
        grid->columns()->at(1)->setReadOnly(false);
        data->fieldByName("NOMBRE")->setReadOnly(false);
        data->setReadOnly(false);
        source.setAutoEdit(true);
        c.forbid(*this);
        click(1, 1);
        type("Zz");
        press(Qt::Key_Down);
        // Leaving the record would post an edit that had slipped through. The two moves then end
        // on record 2, the one that was clicked.
        data->first();
        data->next();
        EXPECT_EQ(data->state(), db::DataSetState::Browse) << c.name;
        EXPECT_EQ(value("NOMBRE"), "Berta") << c.name;
        EXPECT_EQ(data->recordCount(), 5) << c.name << ": nothing appended";
        // Drops whatever a failed case may have changed, so the next one starts from the same
        // rows.
        data->cancelUpdates();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DBGridTest, DownOnTheLastRowAppendsAndUpDropsTheUntouchedNewRecord)
{
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Down);
    // Down on the last row has nowhere to go and starts a new record instead.
    EXPECT_EQ(data->state(), db::DataSetState::Insert);
    EXPECT_EQ(view()->model()->headerData(view()->currentIndex().row(), Qt::Vertical).toString(),
              "*");
    EXPECT_EQ(gridRow(), 5) << "the new record has a row of its own";
    // Nothing was typed, so leaving drops the record: five remain and the cursor is on the last of
    // them.
    press(Qt::Key_Up);
    EXPECT_EQ(data->state(), db::DataSetState::Browse);
    EXPECT_EQ(data->recordCount(), 5);
    EXPECT_EQ(data->recNo(), 5);

    press(Qt::Key_Down);
    // Changes the column within the same row, which must not count as leaving the new record.
    view()->setCurrentIndex(cell(view()->currentIndex().row(), 1));
    type("Fabio");
    press(Qt::Key_Return);
    // The same key as before, but now the record holds a name, so it is posted and the count goes
    // to 6.
    press(Qt::Key_Up);
    EXPECT_EQ(data->recordCount(), 6);
    data->last();
    EXPECT_EQ(value("NOMBRE"), "Fabio");
}

TEST_F(DBGridTest, InsertAddsARecordAtTheCurrentRow)
{
    click(2, 0);
    press(Qt::Key_Insert);
    ASSERT_EQ(data->state(), db::DataSetState::Insert);
    // The new record takes Carlos's row and pushes him to row 3, so it is posted as record 3.
    EXPECT_EQ(gridRow(), 2);
    EXPECT_EQ(grid->cellText(3, 1), "Carlos") << "the rows below move down";
    type("9");
    press(Qt::Key_Return);
    data->post();
    EXPECT_EQ(data->recNo(), 3);
    EXPECT_EQ(value("COD"), "9");
}

TEST_F(DBGridTest, TheEllipsisButtonFiresTheGridsEventAndTheEditorShowsWhatItWrote)
{
    grid->columns()->add("COD");
    grid->columns()->add("NOMBRE")->setButtonStyle(ui::DBGridColumn::ButtonStyle::Ellipsis);
    int clicks = 0;
    // Plays the part of a form that lets the user choose a file and writes the choice into the
    // field itself, past the open editor.
    QObject::connect(grid, &ui::DBGrid::editButtonClicked, grid, [&] {
        ++clicks;
        EXPECT_EQ(grid->selectedColumn(), grid->columns()->at(1));
        data->edit();
        grid->selectedField()->setAsString("/tmp/elegido.txt");
    });
    click(0, 1);
    press(Qt::Key_F2);
    // The button is looked up by its object name. It belongs to the open editor, so F2 has to come
    // first.
    auto *button = view()->findChild<QToolButton *>("EllipsisButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The click must give the focus back to the editor, and the editor must have taken over the
    // field's new text. Otherwise the old text would overwrite it when the cell is committed.
    auto *editor = qobject_cast<QLineEdit *>(view()->focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "/tmp/elegido.txt");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2) << "Ctrl+Enter presses the button";
    press(Qt::Key_Return);
    data->post();
    EXPECT_EQ(value("NOMBRE"), "/tmp/elegido.txt");
    EXPECT_EQ(grid->selectedColumn(), grid->columns()->at(1)) << "posting keeps the column";

    click(0, 0);
    press(Qt::Key_F2);
    // The focus has to be on an editor here. Searching the view itself would not show that this
    // editor has no button.
    ASSERT_NE(QApplication::focusWidget(), view());
    EXPECT_EQ(QApplication::focusWidget()->findChild<QToolButton *>(), nullptr)
        << "only the column that asks for one has the button";
}

TEST_F(DBGridTest, AFilteredDataSetShowsOnlyItsVisibleRows)
{
    data->setFilter("IND = 'S'");
    data->setFiltered(true);
    // Ana, Carlos and Elena remain, as rows 0, 1 and 2.
    ASSERT_EQ(view()->model()->rowCount(), 3);
    EXPECT_EQ(grid->cellText(1, 1), "Carlos");
    EXPECT_EQ(grid->cellText(2, 1), "Elena");
    click(2, 1);
    EXPECT_EQ(value("NOMBRE"), "Elena");
    // From Elena the move skips Dora, whom the filter hides, and lands on Carlos in row 1.
    data->prior();
    EXPECT_EQ(gridRow(), 1);
}

// The same grid over a filtered data set much longer than the screen: 1000 of the 3000 records are
// visible, so a position among the visible rows differs from one among all records.
class DBGridFilteredTest : public DBGridTest
{
public:
    static constexpr int Rows = 3000;

    DBGridFilteredTest() : DBGridTest(everyThirdShown()) {}

    // Records 1 to Rows; those whose number is a multiple of three pass the
    // filter, so the grid's row r shows record 3 (r + 1).
    static std::unique_ptr<db::ClientDataSet> everyThirdShown()
    {
        auto set = std::make_unique<db::ClientDataSet>();
        set->setFieldDefs(
            {def("COD", db::FieldType::Integer), def("IND", db::FieldType::String, 1)});
        set->createDataSet();
        for (int i = 1; i <= Rows; ++i)
            set->appendRecord({i, i % 3 == 0 ? "S" : "N"});
        // Makes the added rows the original data, so they do not count as pending changes.
        set->mergeChangeLog();
        set->setFilter("IND = 'S'");
        set->setFiltered(true);
        set->first();
        return set;
    }

    // Every row on screen shows the record it stands for.
    void expectRowsOnScreen(const char *after)
    {
        SCOPED_TRACE(after);
        ASSERT_GT(grid->visibleRowCount(), 0);
        // The formula uses the position in the whole set: with top row 498, screen row 1 is row
        // 499 and must show 3 * 500 = 1500.
        for (int row = 0; row < grid->visibleRowCount(); ++row)
            EXPECT_EQ(grid->cellText(row, 0), QString::number(3 * (grid->topRow() + row + 1)))
                << "row " << row;
        // With the filter on, the record number counts the visible records only, so it is the
        // grid's row plus one.
        EXPECT_EQ(gridRow(), data->recNo() - 1);
    }
};

TEST_F(DBGridFilteredTest, EveryRowOnScreenShowsItsRecordWhereverTheCursorGoes)
{
    // The moves build on one another, each starting where the one before ended. They mix jumps to
    // the ends, jumps to far places and short steps, since the grid may refill or shift its rows
    // differently for each.
    const struct {
        const char *name;
        std::function<void(db::DataSet &)> move;
    } kMoves[] = {
        {"last", [](db::DataSet &d) { d.last(); }},
        {"first", [](db::DataSet &d) { d.first(); }},
        {"locate in the middle", [](db::DataSet &d) { d.locate("COD", 1500); }},
        {"back a few", [](db::DataSet &d) { d.moveBy(-7); }},
        {"forward a page and more", [](db::DataSet &d) { d.moveBy(45); }},
        {"record number near the end", [](db::DataSet &d) { d.setRecNo(990); }},
        {"back to the start by record number", [](db::DataSet &d) { d.setRecNo(2); }},
    };
    for (const auto &m : kMoves) {
        m.move(*data);
        expectRowsOnScreen(m.name);
    }
    EXPECT_EQ(data->recNo(), 2);

    // Visible record 500 holds 1500 and sits in row 499. After the insert that row is empty, 1500
    // is below it and 1497 above.
    data->setRecNo(500);
    data->insert();
    const int inserted = gridRow();
    EXPECT_EQ(inserted, 499) << "the new record takes the current record's row";
    EXPECT_EQ(grid->cellText(inserted - grid->topRow(), 0), "");
    // When the new record is the last row on screen, there is no row below it to look at.
    if (inserted - grid->topRow() + 1 < grid->visibleRowCount()) {
        EXPECT_EQ(grid->cellText(inserted - grid->topRow() + 1, 0), "1500");
    }
    EXPECT_EQ(grid->cellText(inserted - grid->topRow() - 1, 0), "1497");
    data->cancel();
    // Cancelling has to close the gap again, so every row fits the formula as before.
    expectRowsOnScreen("cancelled insert");
}

// The same grid over 200000 rows, in which row r holds the number r + 1. It shows that the view's
// few rows are moved along a long data set and not created for all of it.
class DBGridLargeTest : public DBGridTest
{
protected:
    static constexpr int Rows = 200000;

    DBGridLargeTest() : DBGridTest(numberedRows()) {}

    static std::unique_ptr<db::ClientDataSet> numberedRows()
    {
        auto set = std::make_unique<db::ClientDataSet>();
        set->setFieldDefs(
            {def("COD", db::FieldType::Integer), def("NOMBRE", db::FieldType::String, 20)});
        set->createDataSet();
        for (int i = 1; i <= Rows; ++i)
            set->appendRecord({i, QStringLiteral("Fila %1").arg(i)});
        set->mergeChangeLog();
        set->first();
        return set;
    }

    // The data set row is on screen and is the grid's current row.
    void expectShown(int dataSetRow)
    {
        EXPECT_EQ(gridRow(), dataSetRow);
        EXPECT_GE(dataSetRow, grid->topRow());
        EXPECT_LT(dataSetRow, grid->topRow() + grid->visibleRowCount());
        // The numbers alone could agree while the cell lies outside the visible part, so its place
        // in the viewport is checked too.
        const QRect shown = view()->visualRect(view()->currentIndex());
        EXPECT_TRUE(view()->viewport()->rect().contains(shown.center()));
        EXPECT_EQ(grid->cellText(dataSetRow - grid->topRow(), 0), QString::number(dataSetRow + 1));
        // The scroll bar follows the current row, not the top row of the screen.
        EXPECT_EQ(grid->rowScrollBar()->value(), dataSetRow);
    }
};

TEST_F(DBGridLargeTest, TheGridFollowsTheCursorAcrossTheWholeDataSet)
{
    // 50 is a generous limit: the window is 260 pixels high, and the data set has 200000 rows.
    EXPECT_LT(view()->model()->rowCount(), 50) << "the view holds the rows on screen only";
    EXPECT_EQ(grid->rowScrollBar()->maximum(), Rows - 1);

    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data->recNo(), Rows);
    expectShown(Rows - 1);
    EXPECT_EQ(grid->topRow() + grid->visibleRowCount(), Rows) << "the last row ends the screen";

    data->first();
    expectShown(0);
    ASSERT_TRUE(data->locate("COD", 123456));
    expectShown(123455);
    // A single step right after a far jump: the grid must go on from the new place.
    data->next();
    expectShown(123456);

    press(Qt::Key_PageDown);
    // How far a page goes depends on the font, so the test asks only for a later record and then
    // checks that it is shown.
    EXPECT_GT(data->recNo(), 123457);
    expectShown(data->recNo() - 1);

    // A click on the first row of the screen must give the record at the top row, far from the
    // start of the data set, and not record 1.
    click(0, 1);
    EXPECT_EQ(data->recNo(), grid->topRow() + 1);
    EXPECT_EQ(value("NOMBRE"), QStringLiteral("Fila %1").arg(grid->topRow() + 1));

    // Moving the bar moves the data set's cursor and not just the picture: value 150000 is record
    // 150001.
    grid->rowScrollBar()->setValue(150000);
    EXPECT_EQ(data->recNo(), 150001) << "the scroll bar stands for the data set's position";
    expectShown(150000);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
