// Component classes of the same name from two images: the program's own and
// those of a library it loads. Each owner gets the class of its own image,
// and the library's registrations end when it is unloaded.
#include "db/ComponentRegistry.h"
#include "db/Definition.h"
#include "db/Query.h"
#include "rtl/DynLib.h"

#include "twin/TwinComponents.h"

#include <gtest/gtest.h>

namespace
{

class TwinQuery : public db::Query
{
    Q_OBJECT
public:
    using db::Query::Query;
};

class ProgramOwner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

DB_REGISTER_COMPONENT(TwinQuery);

const char *const kDefinition = R"({"components": [{"class": "TwinQuery", "name": "QryGemela"}]})";

TEST(ComponentRegistry, EachImageGetsItsOwnClassOfTheSameName)
{
    auto &registry = db::ComponentRegistry::instance();
    QObject parent;
    {
        rtl::DynLib library = rtl::DynLib::load(QStringLiteral(TWIN_COMPONENTS_FILE));
        const auto load =
            reinterpret_cast<decltype(&twinLoadDefinition)>(library.resolve("twinLoadDefinition"));
        const auto isLibraryQuery =
            reinterpret_cast<decltype(&twinIsLibraryQuery)>(library.resolve("twinIsLibraryQuery"));
        ASSERT_TRUE(load && isLibraryQuery);
        EXPECT_TRUE(registry.contains(QStringLiteral("TwinOnlyQuery")));

        ProgramOwner programs;
        programs.setObjectName(QStringLiteral("DtmPrograma"));
        db::loadDefinitionText(&programs, kDefinition, "programa.json");
        EXPECT_NO_THROW(db::component<TwinQuery>(&programs, QStringLiteral("QryGemela")));

        QObject *librarys = load(&parent);
        EXPECT_TRUE(isLibraryQuery(librarys->findChild<QObject *>(QStringLiteral("QryGemela"))));
        delete librarys; // its objects go before their code does
    }
    EXPECT_FALSE(registry.contains(QStringLiteral("TwinOnlyQuery")))
        << "the library's registrations end with it";
    ASSERT_TRUE(registry.contains(QStringLiteral("TwinQuery")));
    for (QObject *owner :
         {static_cast<QObject *>(new ProgramOwner(&parent)), new QObject(&parent)}) {
        owner->setObjectName(QStringLiteral("DtmDespues"));
        db::loadDefinitionText(owner, kDefinition, "despues.json");
        EXPECT_NO_THROW(db::component<TwinQuery>(owner, QStringLiteral("QryGemela")))
            << owner->metaObject()->className();
    }
}

} // namespace

#include "ComponentRegistryTest.moc"
