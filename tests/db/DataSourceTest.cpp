/*
 * Follows data from a data set through a DataSource to the FieldDataLink of a control, and back
 * again. Outwards, a cursor move or a field change reaches onDataChange, which redraws the text.
 * Inwards, typing starts an edit and marks the link modified, and post() then fetches the text
 * through onUpdateData. EditBox plays the control and counts its notices, while the fixture keeps
 * the data set and logs the states its source reports. The later tests break the chain by
 * disabling, closing or destroying a part of it.
 */
#include "DataSetFixtures.h"

#include "db/DataSource.h"
#include "db/FieldDataLink.h"

#include <gtest/gtest.h>

using db::DataSetState;
using db::FieldType;
using dbtest::def;

namespace
{

// An edit control stand-in: shows a field's text and writes its own back.
struct EditBox {
    // Handlers are set before the data source, so linking itself draws the text and counts as the
    // first active change. They capture this, so an EditBox must not be copied or moved.
    explicit EditBox(db::DataSource &source, const char *field)
    {
        link.onDataChange = [this] {
            ++redraws;
            text = link.field() ? link.field()->asString() : QString();
        };
        link.onUpdateData = [this] { link.field()->setAsString(text); };
        link.onEditingChange = [this] { ++editingChanges; };
        link.onActiveChange = [this] { ++activeChanges; };
        link.setFieldName(QString::fromLatin1(field));
        link.setDataSource(&source);
    }
    // The user types: the link starts editing, the control holds the text.
    bool type(const QString &typed)
    {
        // A refused edit leaves text as it was. After an accepted one, setModified() records that
        // the control holds text which post() has to fetch.
        if (!link.edit())
            return false;
        text = typed;
        link.setModified();
        return true;
    }

    db::FieldDataLink link;
    QString text;
    int redraws = 0;
    int editingChanges = 0;
    int activeChanges = 0;
};

class DataSourceTest : public testing::Test
{
protected:
    DataSourceTest()
        : ds(dbtest::makeDataSet(
              {def("COD", FieldType::Integer), def("NOM", FieldType::String, 20)},
              {{1, "Ana"}, {2, "Luis"}}))
    {
        // Attached before onStateChange is assigned, so states starts empty and logs only what the
        // test itself causes.
        source.setDataSet(ds.get());
        source.onStateChange = [this](db::DataSource &s) { states.append(s.state()); };
    }

    std::unique_ptr<db::ClientDataSet> ds;
    db::DataSource source;
    QList<DataSetState> states;
};

TEST_F(DataSourceTest, ControlsFollowTheRecordAndWriteTheirEditsOnPost)
{
    EditBox box(source, "NOM");
    EXPECT_TRUE(box.link.active());
    EXPECT_EQ(box.text, QStringLiteral("Ana"));
    ds->next();
    EXPECT_EQ(box.text, QStringLiteral("Luis"));

    ASSERT_TRUE(box.type(QStringLiteral("Luisa")));
    EXPECT_EQ(ds->state(), DataSetState::Edit) << "autoEdit";
    EXPECT_TRUE(box.link.editing());
    EXPECT_TRUE(box.link.modified());
    ds->post(); // asks the control for its edit first
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOM"))->asString(), QStringLiteral("Luisa"));
    EXPECT_FALSE(box.link.modified());
    EXPECT_EQ(states, (QList<DataSetState>{DataSetState::Edit, DataSetState::Browse}));
    // One notice came when typing began the edit, the other when post() ended it.
    EXPECT_EQ(box.editingChanges, 2);
}

TEST_F(DataSourceTest, ResetDropsTheControlsEdit)
{
    EditBox box(source, "NOM");
    box.type(QStringLiteral("borrador"));
    box.link.reset();
    EXPECT_EQ(box.text, QStringLiteral("Ana"));
    EXPECT_FALSE(box.link.modified());
    ds->post();
    // makeDataSet() merged the change log, so the count began at 0, and posting an edit without a
    // new value leaves it there.
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST_F(DataSourceTest, AChangedFieldRedrawsOnlyItsControl)
{
    EditBox nom(source, "NOM");
    EditBox cod(source, "COD");
    // Taken before edit(), so entering the Edit state must not redraw the COD control either.
    const int before = cod.redraws;
    ds->edit();
    ds->fieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("Anita"));
    EXPECT_EQ(nom.text, QStringLiteral("Anita"));
    EXPECT_EQ(cod.redraws, before);
}

TEST_F(DataSourceTest, WithoutAutoEditOrWithReadOnlyNothingStartsEditing)
{
    EditBox box(source, "NOM");
    source.setAutoEdit(false);
    EXPECT_FALSE(box.type(QStringLiteral("x")));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    source.setAutoEdit(true);
    ds->fieldByName(QStringLiteral("NOM"))->setReadOnly(true);
    EXPECT_FALSE(box.link.canModify());
    EXPECT_FALSE(box.type(QStringLiteral("x")));
}

TEST_F(DataSourceTest, DisabledSourcesAndClosedDataSetsMakeLinksInactive)
{
    EditBox box(source, "NOM");
    source.setEnabled(false);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    EXPECT_FALSE(box.link.active());
    source.setEnabled(true);
    EXPECT_TRUE(box.link.active());
    ds->close();
    EXPECT_FALSE(box.link.active());
    // The fields go when the set closes, so a pointer from field() must not be kept across
    // close(). After createDataSet() the link has a field again without being set up anew.
    EXPECT_EQ(box.link.field(), nullptr);
    EXPECT_EQ(box.activeChanges, 4); // linked, disabled, enabled, closed
    ds->createDataSet();
    EXPECT_NE(box.link.field(), nullptr);
}

TEST_F(DataSourceTest, DisabledControlsGetOneNoticeWhenEnabledAgain)
{
    EditBox box(source, "NOM");
    int changes = 0;
    source.onDataChange = [&changes](db::DataSource &, db::Field *) { ++changes; };
    // The walk passes both records and ends on Luis, but the box shows Ana until enableControls()
    // sends a single notice for the whole walk.
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next()) {
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.text, QStringLiteral("Ana"));
    ds->enableControls();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.text, QStringLiteral("Luis"));
}

TEST_F(DataSourceTest, DestroyingEitherSideUnhooksTheOther)
{
    auto link = std::make_unique<EditBox>(source, "NOM");
    {
        db::DataSource other;
        // Takes the link off source. When the block ends, other disappears from both the link and
        // the data set, which keeps source as its one remaining data source.
        link->link.setDataSource(&other);
        other.setDataSet(ds.get());
    }
    EXPECT_EQ(link->link.dataSource(), nullptr);
    EXPECT_EQ(ds->dataSources().size(), 1);
    // Now the data set goes first, and source outlives it with a null data set and an Inactive
    // state.
    ds.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
}

} // namespace
