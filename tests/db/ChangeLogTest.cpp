/*
 * Checks how a client data set records edits, inserts and deletes as pending changes, and how
 * these are listed, cancelled, reverted, merged and saved. The tests start from the same three
 * unmodified rows of items(), change them through the cursor and compare the change count, the
 * texts left and the rows of the delta packet. Most helpers work on the current record, so the
 * cursor moves between steps decide which record a change belongs to.
 */
#include "DataSetFixtures.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::RowState;
using db::UpdateKind;
using db::UpdateStatus;
using dbtest::def;

namespace
{

std::unique_ptr<db::ClientDataSet> items()
{
    return dbtest::makeDataSet({def("ID", FieldType::Integer), def("TXT", FieldType::String, 20)},
                               {{1, "uno"}, {2, "dos"}, {3, "tres"}});
}

// Changes the current record, so the caller places the cursor first.
void setText(db::DataSet &ds, const char *text)
{
    ds.edit();
    ds.fieldByName(QStringLiteral("TXT"))->setAsString(QString::fromUtf8(text));
    ds.post();
}

// Walks the whole data set and leaves the cursor at the end; checks on the current record have to
// come before it.
QStringList texts(db::DataSet &ds)
{
    QStringList all;
    for (ds.first(); !ds.eof(); ds.next())
        all.append(ds.fieldByName(QStringLiteral("TXT"))->asString());
    return all;
}

QList<RowState> states(const db::DataPacket &packet)
{
    QList<RowState> all;
    for (int row = 0; row < packet.rowCount(); ++row)
        all.append(packet.rowState(row));
    return all;
}

TEST(ChangeLog, RepeatedChangesOfARecordCollapseIntoOne)
{
    auto ds = items();
    setText(*ds, "UNO");
    setText(*ds, "Uno!");
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    db::Field *txt = ds->fieldByName(QStringLiteral("TXT"));
    EXPECT_TRUE(txt->oldValue() == rtl::Variant("uno"));
    EXPECT_TRUE(txt->newValue() == rtl::Variant("Uno!"));
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("ID"))->newValue().isEmpty()) << "unchanged";

    ds->appendRecord({4, "cuatro"});
    setText(*ds, "CUATRO");
    // One change for the modified record 1 and one for the new record 4. Editing the new record
    // adds none, and it stays Inserted with no old value.
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    EXPECT_TRUE(txt->oldValue().isNull());

    ds->deleteRecord(); // an inserted record deleted leaves nothing
    EXPECT_EQ(ds->changeCount(), 1);

    ds->first();
    ds->deleteRecord(); // a modified record deleted is deleted with its original values
    ASSERT_EQ(ds->changeCount(), 1);
    const db::DataPacket delta = ds->delta();
    ASSERT_EQ(delta.rowCount(), 1);
    EXPECT_EQ(delta.rowState(0), RowState::Deleted);
    EXPECT_TRUE(delta.value(0, 1) == rtl::Variant("uno"));
}

TEST(ChangeLog, EditWithoutChangesIsNoChange)
{
    auto ds = items();
    ds->edit();
    // Posting without having set a field must not leave a log entry.
    ds->post();
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ChangeLog, DeltaListsEachChangeInOrder)
{
    auto ds = items();
    ds->setRecNo(2);
    setText(*ds, "DOS");
    ds->appendRecord({4, "cuatro"});
    ds->first();
    ds->deleteRecord();
    const db::DataPacket delta = ds->delta();
    // A modification takes two rows, the original and then the modified one, so three changes make
    // four rows. The order is that in which the changes were made: record 1 was deleted last and
    // comes last.
    EXPECT_EQ(states(delta), (QList<RowState>{RowState::Original, RowState::Modified,
                                              RowState::Inserted, RowState::Deleted}));
    EXPECT_TRUE(delta.value(0, 1) == rtl::Variant("dos"));
    EXPECT_TRUE(delta.value(1, 1) == rtl::Variant("DOS"));
    const QList<db::DeltaChange> changes = db::deltaChanges(delta);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].kind, UpdateKind::Modify);
    // The change points at the Modified row, not at the Original one before it in row 0.
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[2].kind, UpdateKind::Delete);
}

TEST(ChangeLog, CancelUpdatesRestoresEveryRecordInPlace)
{
    auto ds = items();
    ds->setRecNo(2);
    ds->deleteRecord();
    // The deletion of "dos" leaves the cursor on the following record, so this edits "tres".
    setText(*ds, "TRES");
    ds->first();
    ds->insertRecord({0, "cero"});
    ds->last();
    // The last record is the edited "TRES", so a record both modified and deleted has to come back
    // with its original text.
    ds->deleteRecord();
    EXPECT_EQ(texts(*ds), (QStringList{"cero", "uno"}));
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(texts(*ds), (QStringList{"uno", "dos", "tres"}));
}

TEST(ChangeLog, RevertRecordUndoesOnlyTheCurrentRecord)
{
    auto ds = items();
    setText(*ds, "UNO");
    ds->next();
    setText(*ds, "DOS");
    // The cursor is on record 2, so the pending change of record 1 survives and is the one still
    // counted.
    ds->revertRecord();
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(texts(*ds), (QStringList{"UNO", "dos", "tres"}));
}

TEST(ChangeLog, MergeKeepsTheValuesAndForgetsTheChanges)
{
    auto ds = items();
    setText(*ds, "UNO");
    ds->last();
    ds->deleteRecord();
    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(texts(*ds), (QStringList{"UNO", "dos"}));
    // After the merge there is nothing to cancel: "UNO" stays and the deleted "tres" does not
    // return.
    ds->cancelUpdates();
    EXPECT_EQ(texts(*ds), (QStringList{"UNO", "dos"}));
}

TEST(ChangeLog, PacketWithPendingChangesReloadsThemAsPending)
{
    auto ds = items();
    setText(*ds, "UNO");
    ds->appendRecord({4, "cuatro"});
    ds->setRecNo(2);
    ds->deleteRecord();
    const db::DataPacket saved = ds->data();
    db::ClientDataSet again;
    again.setData(saved);
    // The modified record 1, the inserted record 4 and the deleted record 2 are all still pending
    // after the reload.
    EXPECT_EQ(again.changeCount(), 3);
    EXPECT_EQ(texts(again), (QStringList{"UNO", "tres", "cuatro"}));
    again.cancelUpdates();
    EXPECT_EQ(texts(again), (QStringList{"uno", "tres", "dos"}))
        << "a deleted row saved at the end returns there";
}

TEST(ChangeLog, EmptyDataSetDropsRowsAndChanges)
{
    auto ds = items();
    setText(*ds, "UNO");
    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->changeCount(), 0);
    // The columns outlive the rows, so a record can be appended without defining the fields again.
    ds->appendRecord({9, "nueve"});
    EXPECT_EQ(ds->recordCount(), 1);
}

} // namespace
