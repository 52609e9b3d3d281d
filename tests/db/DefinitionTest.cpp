/*
 * Loads JSON definitions into a QObject and checks the components that come out of them. A load
 * creates the listed components as children of the module, sets their properties, parameters and
 * fields, and completes them through loaded(); db::component() then finds them by name and type.
 * kModule is the well-formed sample, used both as text and from a file. A table of faulty
 * definitions checks the other side: each must end in a DefinitionError that names the place and
 * leaves the module without children.
 */
#include "db/Definition.h"
#include "db/ClientDataSet.h"
#include "db/ComponentRegistry.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using db::DefinitionError;

namespace
{

// A component class of the program's own, as the module registers its classes.
class ProbeComponent : public QObject, public db::Loadable
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(QStringList Lines MEMBER lines)

public:
    using QObject::QObject;
    // The MEMBER properties write straight into these fields without a setter, so reading them
    // shows exactly what the loader stored.
    QString caption;
    int count = 0;
    QStringList lines;
    bool loadingSeen = false;
    int loadedCalls = 0;

protected:
    // Counts the calls so that the test can tell a component completed once from one skipped or
    // completed twice.
    void loaded() override { ++loadedCalls; }
};

// Lets a definition create the class by the name it gives under "class", as the last entry of
// kModule does.
DB_REGISTER_COMPONENT(ProbeComponent);

// A chain from database to data source in which each reference names a component listed earlier.
// The query needs its connection and PIN_UNO before it can open: with the value 1 the condition 1
// = :PIN_UNO holds and one row comes back. The accented texts check that UTF-8 survives loading.
// Probe's "caption" differs in case from the declared Caption on purpose of the lookup check
// below.
const char *const kModule = R"({
  "name": "DtmPrueba",
  "components": [
    { "class": "Connection", "name": "DBPrueba",
      "properties": { "driverName": "SQLITE", "connectionString": ":memory:",
                      "connected": true } },
    { "class": "Query", "name": "QryUno",
      "properties": { "connection": "DBPrueba",
                      "sql": ["SELECT 1 AS uno, 'Observación' AS obs", "WHERE 1 = :PIN_UNO"],
                      "active": true },
      "params": [ { "name": "PIN_UNO", "dataType": "Integer", "value": 1 },
                  { "name": "PST_EXTRA", "dataType": "String", "paramType": "InputOutput" } ],
      "fields": [
        { "fieldName": "UNO", "type": "Integer", "providerFlags": ["InKey", "InWhere"],
          "displayLabel": "Número" },
        { "fieldName": "OBS", "type": "String", "size": 40, "fixedChar": true } ] },
    { "class": "Provider", "name": "DtsUno",
      "properties": { "dataSet": "QryUno", "updateMode": "WhereAll" } },
    { "class": "LocalAppServer", "name": "Servidor" },
    { "class": "ClientDataSet", "name": "CdsUno",
      "properties": { "remoteServer": "Servidor", "providerName": "DtsUno" },
      "fields": [ { "fieldName": "UNO", "type": "Integer" },
                  { "fieldName": "DOBLE", "type": "Integer", "fieldKind": "Calculated" } ] },
    { "class": "DataSource", "name": "DsUno", "properties": { "dataSet": "CdsUno" } },
    { "class": "ProbeComponent", "name": "Probe",
      "properties": { "caption": "Año", "Count": 3, "Lines": ["a", "b"] } }
  ]
})";

TEST(Definition, CreatesConfiguresAndCompletesTheComponentsInOrder)
{
    // Owns the loaded components as its children, so the pointers fetched below are valid only
    // while it lives.
    QObject module;
    db::loadDefinitionText(&module, kModule, "prueba.dfm.json");
    EXPECT_EQ(module.objectName(), "DtmPrueba");

    auto *connection = db::component<db::Connection>(&module, "DBPrueba");
    EXPECT_TRUE(connection->isConnected());
    auto *query = db::component<db::Query>(&module, "QryUno");
    EXPECT_EQ(query->connection(), connection);
    // The SQL mentions only PIN_UNO; PST_EXTRA comes from the "params" list alone and must be kept
    // as well.
    EXPECT_EQ(query->params().count(), 2);
    EXPECT_EQ(query->paramByName("PIN_UNO").dataType(), db::FieldType::Integer);
    EXPECT_EQ(query->paramByName("PST_EXTRA").direction(), db::ParamDirection::InputOutput);
    ASSERT_TRUE(query->active()); // opened by loaded(), after its connection was set
    EXPECT_EQ(query->fieldByName("OBS")->asString(), "Observación");
    EXPECT_EQ(query->fieldByName("UNO")->displayLabel(), "Número");
    EXPECT_EQ(query->fieldByName("UNO")->providerFlags(),
              db::ProviderFlag::InKey | db::ProviderFlag::InWhere);
    EXPECT_TRUE(query->fieldByName("OBS")->fixedChar());
    // A field made from a definition is named after its component and its field name: QryUno and
    // OBS.
    EXPECT_EQ(query->fieldByName("OBS")->objectName(), "QryUnoOBS");

    auto *provider = db::component<db::Provider>(&module, "DtsUno");
    EXPECT_EQ(provider->query(), query);
    EXPECT_EQ(provider->updateMode(), db::Provider::UpdateMode::WhereAll);
    auto *cds = db::component<db::ClientDataSet>(&module, "CdsUno");
    EXPECT_EQ(cds->remoteServer(), db::component<db::LocalAppServer>(&module, "Servidor"));
    // The definition does not open CdsUno, so its fields must exist on a closed data set.
    EXPECT_EQ(cds->fieldByName("DOBLE")->fieldKind(), db::FieldKind::Calculated);
    EXPECT_EQ(db::component<db::DataSource>(&module, "DsUno")->dataSet(), cds);

    auto *probe = db::component<ProbeComponent>(&module, "Probe");
    EXPECT_EQ(probe->caption, "Año"); // property names match without regard to case
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->lines, (QStringList{"a", "b"}));
    EXPECT_EQ(probe->loadedCalls, 1);
    EXPECT_FALSE(probe->isLoading());
}

TEST(Definition, FaultsNameTheirPlaceAndLeaveNothingBehind)
{
    // Messages lead from the outside in: source name, component, then property, field or
    // parameter, and last the fault. In the first case the text is 16 bytes long and the error is
    // placed at byte 17, just past its end. In the last one the properties are valid but
    // connecting fails, and the connection's own message must arrive behind the same prefix.
    const struct {
        const char *json;
        const char *message;
    } cases[] = {
        {R"({"components": [)", "t.json: malformed JSON at byte 17"},
        {R"([])", "t.json: the definition is no JSON object"},
        {R"({"components": {}})", "t.json: \"components\" must be a list"},
        {R"({"componentes": []})", "t.json: unknown key 'componentes'"},
        {R"({"components": [{"class": "Query"}]})", "t.json: a component needs a text \"name\""},
        {R"({"components": [{"class": "SQueryX", "name": "Q"}]})",
         "t.json: component 'Q': class 'SQueryX' not found"},
        {R"({"components": [{"class": "Query", "name": "Q"}, {"class": "Query", "name": "Q"}]})",
         "t.json: component 'Q' is defined twice"},
        {R"({"components": [{"class": "Query", "name": "Q", "properties": {"sqlx": []}}]})",
         "t.json: component 'Q': unknown property 'sqlx' of class db::Query"},
        {R"({"components": [{"class": "Query", "name": "Q", "properties": {"sql": [1]}}]})",
         "t.json: component 'Q': property 'sql': a list holds texts only"},
        {R"({"components": [{"class": "Query", "name": "Q", "properties": {"connection": "DB"}}]})",
         "t.json: component 'Q': property 'connection': component 'DB' not found"},
        {R"({"components": [{"class": "Provider", "name": "P",
             "properties": {"updateMode": "WhereSome"}}]})",
         "t.json: component 'P': property 'updateMode': 'WhereSome' is no UpdateMode"},
        {R"({"components": [{"class": "Query", "name": "Q",
             "fields": [{"fieldName": "A", "type": "Strin"}]}]})",
         "t.json: component 'Q': field 'A': unknown field type 'Strin'"},
        {R"({"components": [{"class": "Query", "name": "Q",
             "fields": [{"fieldName": "A", "type": "String", "sise": 3}]}]})",
         "t.json: component 'Q': field 'A': unknown property 'sise' of class db::Field"},
        {R"({"components": [{"class": "Query", "name": "Q",
             "params": [{"name": "P", "dataType": "Texto"}]}]})",
         "t.json: component 'Q': parameter 'P': unknown data type \"Texto\""},
        {R"({"components": [{"class": "Provider", "name": "P", "params": []}]})",
         "t.json: component 'P': its class has no parameters"},
        {R"({"components": [{"class": "Provider", "name": "P", "fields": []}]})",
         "t.json: component 'P': only data sets have fields"},
        {R"({"components": [{"class": "Connection", "name": "C",
             "properties": {"driverName": "MSSQL", "connected": true}}]})",
         "t.json: component 'C': El controlador de base de datos MSSQL no está disponible en esta "
         "plataforma"},
    };
    for (const auto &c : cases) {
        // A fresh module for each case keeps leftovers of one fault from hiding or causing
        // another.
        QObject module;
        try {
            db::loadDefinitionText(&module, c.json, "t.json");
            // ADD_FAILURE() records the failure and goes on, so one definition that loads by
            // mistake does not stop the remaining cases.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const DefinitionError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message) << c.json;
            EXPECT_EQ(e.className(), "EReadError");
        }
        // Holds even where a component was created before the fault, as with the second "Q" in the
        // duplicate case.
        EXPECT_TRUE(module.children().isEmpty()) << c.json;
    }
}

TEST(Definition, FilesAreReadWholeAndAMissingOneIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UPrueba.dfm.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kModule);
    // Closing flushes the buffered text to disk; loading before that could read an incomplete
    // file.
    file.close();
    QObject module;
    db::loadDefinition(&module, path);
    // One child for each entry in "components". The fields of QryUno and CdsUno are not direct
    // children of the module, or the count would be higher.
    EXPECT_EQ(module.children().size(), 7);

    QObject other;
    try {
        db::loadDefinition(&other, dir.filePath("missing.dfm.json"));
        ADD_FAILURE() << "loaded a missing file";
    } catch (const DefinitionError &e) {
        // Only the start is compared, which leaves the rest of the message open.
        EXPECT_TRUE(e.message().startsWith("Definition '" + dir.filePath("missing.dfm.json") +
                                           "' cannot be read"))
            << e.what();
    }
}

TEST(Definition, ComponentLookupTellsMissingAndMismatchedComponents)
{
    QObject module;
    // The definition below has no "name", so the name that the messages quote has to be set here.
    module.setObjectName("DtmPrueba");
    db::loadDefinitionText(&module, R"({"components": [{"class": "Query", "name": "QryUno"}]})",
                           "t.json");
    // Asking for a base class succeeds, since a Query is also a DataSet. ClientDataSet is a
    // different branch, so the next lookup finds the name but must refuse the type, naming both
    // classes.
    EXPECT_NO_THROW(db::component<db::DataSet>(&module, "QryUno"));
    try {
        db::component<db::ClientDataSet>(&module, "QryUno");
        ADD_FAILURE();
    } catch (const DefinitionError &e) {
        EXPECT_EQ(e.message(), "Component 'QryUno' of 'DtmPrueba' is a db::Query, not a "
                               "db::ClientDataSet");
    }
    try {
        // An unknown name throws as well, so callers get no null pointer to check for.
        db::component<db::Query>(&module, "QryDos");
        ADD_FAILURE();
    } catch (const DefinitionError &e) {
        EXPECT_EQ(e.message(), "Component 'QryDos' not found in 'DtmPrueba'");
    }
}

} // namespace

#include "DefinitionTest.moc"
