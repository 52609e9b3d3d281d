// Applying a client data set's changes through an in-process provider over
// SQLite, with rows the database refuses, and what each reconcile action
// makes of them.

#include "ItemsServer.h"

#include "rtl/Exception.h"

using db::ReconcileAction;
using db::UpdateKind;

namespace
{

using Reconcile = dbtest::ItemsServer;

// With no onReconcileError assigned, a refused change is only counted and kept. The 1 returned is
// the number of refusals, not of changes applied. Row 2 ends up with two values: 20 in the
// database and -1 in the client set, whose change is still pending.
TEST_F(Reconcile, GoodChangesLeaveTheLogAndRefusedOnesStayWithoutAHandler)
{
    setQty(1, 11);
    setQty(2, -1);
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(storedQty(1), 11);
    EXPECT_EQ(storedQty(2), 20);
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(localQty(2), -1);
}

TEST_F(Reconcile, TheHandlerSeesTheFailedChangeWithItsValuesAndMessage)
{
    setQty(2, -1);
    int calls = 0;
    cds.onReconcileError = [&](db::DataSet &failed, db::ReconcileError &error, UpdateKind kind,
                               ReconcileAction &action) {
        ++calls;
        EXPECT_EQ(kind, UpdateKind::Modify);
        EXPECT_EQ(error.updateKind(), UpdateKind::Modify);
        EXPECT_TRUE(error.message().contains(QStringLiteral("CHECK"), Qt::CaseInsensitive))
            << error.message().toStdString();
        EXPECT_EQ(failed.fieldByName(QStringLiteral("id"))->asInteger(), 2);
        // For the edited field, the handler sees both sides of the change, 20 before and -1 after.
        // The txt field was not edited, so its newValue is empty instead of repeating the current
        // text.
        EXPECT_TRUE(failed.fieldByName(QStringLiteral("qty"))->oldValue() == rtl::Variant(20));
        EXPECT_TRUE(failed.fieldByName(QStringLiteral("qty"))->newValue() == rtl::Variant(-1));
        EXPECT_TRUE(failed.fieldByName(QStringLiteral("txt"))->newValue().isEmpty());
        action = ReconcileAction::Skip;
    };
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    // The checks inside the handler prove nothing if it is never called, so the count has to be
    // verified as well.
    EXPECT_EQ(calls, 1);
}

// What one action should leave behind when the change of row 2 from 20 to -1 is refused.
struct ActionCase {
    ReconcileAction action;
    // 1 while the change is still in the log for a later applyUpdates, 0 once the action has taken
    // it out.
    int pendingAfter;
    int localQtyAfter;
};

class ReconcileActions : public Reconcile, public testing::WithParamInterface<ActionCase>
{
};

TEST_P(ReconcileActions, DecideWhatBecomesOfTheFailedChange)
{
    const ActionCase &c = GetParam();
    setQty(2, -1);
    cds.onReconcileError = [&](db::DataSet &failed, db::ReconcileError &, UpdateKind,
                               ReconcileAction &action) {
        action = c.action;
        if (c.action == ReconcileAction::Correct) {
            // Correct needs a new value from the handler. The 5 replaces the refused -1 both in
            // the local row and in the pending change.
            failed.edit();
            failed.fieldByName(QStringLiteral("qty"))->setAsInteger(5);
        }
    };
    cds.applyUpdates(-1);
    EXPECT_EQ(cds.changeCount(), c.pendingAfter);
    EXPECT_EQ(localQty(2), c.localQtyAfter);
    // No action writes to the database during the pass that failed. Even the corrected 5 has to
    // wait for the next applyUpdates, so 20 holds for all six cases.
    EXPECT_EQ(storedQty(2), 20);
    // The Correct case calls edit() without a post, and the client set must still come back in
    // Browse.
    EXPECT_EQ(cds.state(), db::DataSetState::Browse);
}

// Merge is the odd one: the change leaves the log but the local -1 stays, though the database
// holds 20. Skip and Abort match here because there is a single failure.
INSTANTIATE_TEST_SUITE_P(Cases, ReconcileActions,
                         testing::Values(ActionCase{ReconcileAction::Skip, 1, -1},
                                         ActionCase{ReconcileAction::Abort, 1, -1},
                                         ActionCase{ReconcileAction::Merge, 0, -1},
                                         ActionCase{ReconcileAction::Cancel, 0, 20},
                                         ActionCase{ReconcileAction::Refresh, 0, 20},
                                         ActionCase{ReconcileAction::Correct, 1, 5}));

TEST_F(Reconcile, ACorrectedChangeAppliesNextTime)
{
    setQty(2, -1);
    cds.onReconcileError = [](db::DataSet &failed, db::ReconcileError &, UpdateKind,
                              ReconcileAction &action) {
        failed.edit();
        failed.fieldByName(QStringLiteral("qty"))->setAsInteger(5);
        action = ReconcileAction::Correct;
    };
    // A corrected change still counts as an error in the pass that refused it. The second pass
    // sends 5, which the database accepts, and so returns 0.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(storedQty(2), 5);
    EXPECT_EQ(cds.changeCount(), 0);
}

TEST_F(Reconcile, AbortStopsAskingAndKeepsTheLaterFailures)
{
    setQty(1, -1);
    setQty(2, 22);
    setQty(3, -3);
    int calls = 0;
    cds.onReconcileError = [&calls](db::DataSet &, db::ReconcileError &, UpdateKind,
                                    ReconcileAction &action) {
        ++calls;
        action = ReconcileAction::Abort;
    };
    // Rows 1 and 3 are refused, with the good row 2 between them. Abort at the first refusal
    // silences the handler for row 3, but both still count as errors and stay pending.
    EXPECT_EQ(cds.applyUpdates(-1), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cds.changeCount(), 2);
    EXPECT_EQ(storedQty(2), 22) << "what the server applied leaves the log";
}

TEST_F(Reconcile, AnErrorRaisedByTheHandlerStillSettlesWhatWasApplied)
{
    setQty(1, 11);
    setQty(2, -1);
    setQty(3, -3);
    int calls = 0;
    cds.onReconcileError = [&calls](db::DataSet &, db::ReconcileError &error, UpdateKind,
                                    ReconcileAction &) {
        ++calls;
        throw rtl::DatabaseError(error.message());
    };
    EXPECT_THROW(cds.applyUpdates(-1), rtl::DatabaseError);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(storedQty(1), 11);
    EXPECT_EQ(cds.changeCount(), 2) << "the applied change left the log, the failed ones stay";
    // With the throwing handler gone, the second pass can finish and report its count: the same
    // two changes are refused again.
    cds.onReconcileError = nullptr;
    EXPECT_EQ(cds.applyUpdates(-1), 2);
}

TEST_F(Reconcile, TooManyErrorsKeepEveryChangePending)
{
    setQty(1, 11);
    setQty(2, -1);
    cds.appendRecord({4, 40, "cuatro"});
    // A limit of 0 tolerates no refusal, unlike the -1 used elsewhere. The bad row 2 also undoes
    // the valid change of row 1, which stays at 10 in the database, and row 4 is not stored.
    EXPECT_EQ(cds.applyUpdates(0), 1);
    EXPECT_EQ(cds.changeCount(), 3);
    EXPECT_EQ(storedQty(1), 10);
    EXPECT_EQ(dbtest::scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), 3);
}

TEST_F(Reconcile, DeletesAndInsertsReconcileToo)
{
    // Key 1 is already taken, so the database refuses this insert, while the delete of row 3 goes
    // through and never reaches the handler.
    cds.appendRecord({1, 1, "clave repetida"});
    ASSERT_TRUE(cds.locate(QStringLiteral("id"), 3));
    cds.deleteRecord();
    QList<UpdateKind> kinds;
    cds.onReconcileError = [&kinds](db::DataSet &failed, db::ReconcileError &, UpdateKind kind,
                                    ReconcileAction &action) {
        kinds.append(kind);
        EXPECT_EQ(failed.fieldByName(QStringLiteral("txt"))->asString(),
                  QStringLiteral("clave repetida"));
        action = ReconcileAction::Cancel;
    };
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(kinds, (QList<UpdateKind>{UpdateKind::Insert}));
    EXPECT_EQ(cds.changeCount(), 0);
    // Three rows plus the insert minus the delete make three; cancelling the insert removes its
    // row and leaves two.
    EXPECT_EQ(cds.recordCount(), 2) << "the cancelled insert is gone, the delete applied";
}

} // namespace
