/*
 * Follows a change through a client data set: from Browse into Edit or Insert, through assignments
 * to fields, and out again by post, cancel, delete or a move to another record. people() supplies
 * two rows with Ana current. Refused operations surface as rtl::DatabaseError, and the tests then
 * check that state, values and record count are what they should be. The last tests cover values
 * the data set supplies itself: calculated, lookup and auto-increment fields.
 */
#include "DataSetFixtures.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::DataSetState;
using db::FieldType;
using dbtest::def;
using dbtest::makeDataSet;

namespace
{

std::unique_ptr<db::ClientDataSet> people()
{
    db::FieldDefs defs = {def("COD", FieldType::Integer), def("NOM", FieldType::String, 10),
                          def("SAL", FieldType::Float)};
    // The flag has to be on the definition before the data set is created from it; the test of
    // required fields relies on it.
    defs[1].required = true;
    return makeDataSet(defs, {{1, "Ana", 10.5}, {2, "Luis", 20.0}});
}

TEST(DataSetEdit, EditPostAndCancel)
{
    auto ds = people();
    db::Field *nom = ds->fieldByName(QStringLiteral("NOM"));
    EXPECT_THROW(nom->setAsString(QStringLiteral("x")), rtl::DatabaseError); // browsing
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    nom->setAsString(QStringLiteral("Anabel"));
    EXPECT_TRUE(ds->modified());
    ds->cancel();
    EXPECT_EQ(nom->asString(), QStringLiteral("Ana"));
    ds->edit();
    nom->setAsString(QStringLiteral("Anabel"));
    ds->post();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(nom->asString(), QStringLiteral("Anabel"));
    EXPECT_EQ(ds->recordCount(), 2);
}

TEST(DataSetEdit, InsertGoesBeforeTheCurrentRecordAndAppendAtTheEnd)
{
    auto ds = people();
    ds->last();
    // Luis is record 2, so Eva takes number 2 and pushes him to 3. Iván still goes to the end as
    // record 4, although Eva is current at that point.
    ds->insertRecord({3, "Eva", 1.0});
    EXPECT_EQ(ds->recNo(), 2);
    ds->appendRecord({4, "Iván", 2.0});
    EXPECT_EQ(ds->recNo(), 4);
    QStringList names;
    for (ds->first(); !ds->eof(); ds->next())
        names.append(ds->fieldByName(QStringLiteral("NOM"))->asString());
    EXPECT_EQ(names, (QStringList{"Ana", "Eva", "Luis", "Iván"}));
}

TEST(DataSetEdit, DeletingARecordBeingEditedDropsTheEdit)
{
    auto ds = people();
    ds->edit();
    ds->fieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("Otro"));
    ds->deleteRecord();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOM"))->asString(), QStringLiteral("Luis"));
    // Moving posts a pending change, so reading again after first() shows that "Otro" was not
    // carried over into the row of Luis.
    ds->first();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOM"))->asString(), QStringLiteral("Luis"));
}

TEST(DataSetEdit, RequiredFieldsAreCheckedOnPost)
{
    auto ds = people();
    ds->append();
    ds->fieldByName(QStringLiteral("COD"))->setAsInteger(9);
    try {
        ds->post();
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("El campo 'NOM' debe tener un valor"));
    }
    // A refused post() keeps the new record pending in Insert, so the caller can fill NOM and post
    // again, or cancel as here, which brings the count back to 2.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 2);
}

TEST(DataSetEdit, ReadOnlyFieldsAndDataSetsRefuseChanges)
{
    auto ds = people();
    ds->fieldByName(QStringLiteral("COD"))->setReadOnly(true);
    ds->edit();
    EXPECT_THROW(ds->fieldByName(QStringLiteral("COD"))->setAsInteger(5), rtl::DatabaseError);
    ds->cancel();
    ds->setReadOnly(true);
    EXPECT_THROW(ds->edit(), rtl::DatabaseError);
    EXPECT_THROW(ds->append(), rtl::DatabaseError);
    EXPECT_THROW(ds->deleteRecord(), rtl::DatabaseError);
}

TEST(DataSetEdit, ValidateRefusesAndChangeFollowsAcceptedValues)
{
    auto ds = people();
    db::Field *sal = ds->fieldByName(QStringLiteral("SAL"));
    QList<double> changes;
    sal->onValidate = [](db::Field &f) {
        if (f.asFloat() < 0) // the new value is readable here
            throw rtl::DatabaseError(QStringLiteral("negativo"));
    };
    sal->onChange = [&changes](db::Field &f) { changes.append(f.asFloat()); };
    ds->edit();
    sal->setAsFloat(30);
    // The handler sees -1 as the new value and throws, so the field goes back to 30 and onChange
    // is not called. That is why changes holds 30 alone.
    EXPECT_THROW(sal->setAsFloat(-1), rtl::DatabaseError);
    EXPECT_DOUBLE_EQ(sal->asFloat(), 30);
    ds->post();
    EXPECT_EQ(changes, (QList<double>{30}));
}

TEST(DataSetEdit, StringsLongerThanTheSizeAreCut)
{
    auto ds = people();
    ds->edit();
    // NOM has size 10, so the 13 characters given lose their last three, without an error.
    ds->fieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("0123456789ABC"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOM"))->asString(), QStringLiteral("0123456789"));
}

TEST(DataSetEdit, NewRecordHandlerValuesDoNotCountAsAnEdit)
{
    auto ds = people();
    ds->onNewRecord = [](db::DataSet &d) { d.fieldByName(QStringLiteral("SAL"))->setAsFloat(1); };
    ds->append();
    EXPECT_FALSE(ds->modified());
    ds->next(); // leaving an untouched new record drops it
    EXPECT_EQ(ds->recordCount(), 2);
    ds->append();
    // NOM is required, so this assignment both marks the record as modified and lets the post
    // caused by first() pass.
    ds->fieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("Nuevo"));
    ds->first(); // leaving a touched one posts it
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(DataSetEdit, AbortInABeforeHandlerStopsTheOperation)
{
    auto ds = people();
    // The exception reaches the caller as it is, and since the handler runs before the state
    // changes, the data set stays in Browse with its two records.
    ds->beforeInsert = [](db::DataSet &) { throw rtl::Abort(QString()); };
    ds->beforeEdit = ds->beforeInsert;
    EXPECT_THROW(ds->append(), rtl::Abort);
    EXPECT_THROW(ds->edit(), rtl::Abort);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->recordCount(), 2);
}

TEST(DataSetEdit, EditOnAnEmptyDataSetInserts)
{
    auto ds = makeDataSet({def("N", FieldType::Integer)});
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST(DataSetEdit, CalculatedAndLookupFieldsFollowTheRecord)
{
    // Declared before ds and so destroyed after it, because the lookup field is given only a raw
    // pointer to it.
    auto divisions = dbtest::makeDivisions();
    db::ClientDataSet ds;
    ds.addField(def("COD", FieldType::Integer));
    ds.addField(def("PAIS", FieldType::SmallInt));
    ds.addField(def("DPTO", FieldType::SmallInt));
    db::Field *doble = ds.addField(def("DOBLE", FieldType::Integer));
    doble->setFieldKind(db::FieldKind::Calculated);
    db::Field *nombre = ds.addField(def("NOMBRE", FieldType::String, 30));
    nombre->setFieldKind(db::FieldKind::Lookup);
    nombre->setLookupDataSet(divisions.get());
    // The key lists pair up by position: PAIS with cod_pais, DPTO with cod_dpto. Two division rows
    // match 169 and 11, and the first of them is the one expected.
    nombre->setKeyFields(QStringLiteral("PAIS;DPTO"));
    nombre->setLookupKeyFields(QStringLiteral("cod_pais;cod_dpto"));
    nombre->setLookupResultField(QStringLiteral("nom_mpio"));
    ds.onCalcFields = [](db::DataSet &d) {
        d.fieldByName(QStringLiteral("DOBLE"))
            ->setAsInteger(d.fieldByName(QStringLiteral("COD"))->asInteger() * 2);
    };
    ds.createDataSet();
    // The values fill COD, PAIS and DPTO in the order the fields were added. DOBLE and NOMBRE get
    // none, as they are derived: 21 * 2 is 42.
    ds.appendRecord({21, qint16(169), qint16(11)});
    EXPECT_EQ(doble->asInteger(), 42);
    EXPECT_EQ(nombre->asString(), QStringLiteral("BOGOTA D.C."));
    ds.edit();
    ds.fieldByName(QStringLiteral("COD"))->setAsInteger(5);
    ds.fieldByName(QStringLiteral("DPTO"))->setAsInteger(99);
    // Both fields follow the edit before it is posted: 5 * 2 is 10, and no division row has
    // department 99, which leaves the name null.
    EXPECT_EQ(doble->asInteger(), 10);
    EXPECT_TRUE(nombre->isNull());
}

TEST(DataSetEdit, AutoIncFieldsCountOnFromTheHighestValue)
{
    db::FieldDefs defs = {def("ID", FieldType::AutoInc), def("T", FieldType::String, 5)};
    defs[0].readOnly = true;
    auto ds = makeDataSet(defs);
    ds->appendRecord({rtl::Variant(), "a"});
    ds->appendRecord({rtl::Variant(), "b"});
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID"))->asInteger(), 2);
    // This replaces the rows with a copy of themselves. Numbering must still go on from the
    // highest ID present, 2, so the next record gets 3.
    ds->setData(ds->data());
    ds->appendRecord({rtl::Variant(), "c"});
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID"))->asInteger(), 3);
}

} // namespace
