/*
 * Checks that rtl::Registry keeps keys and values in a settings file and that other Registry
 * objects find them there. The fixture points LURIEN_REGISTRY_FILE at a path inside a temporary
 * folder, so its tests start without a store. Several tests write through one object and read
 * through another, which shows that the state lives in the store and not in the writer. The last
 * test stands outside the fixture because it needs the variable unset to see the default path.
 */
#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "rtl/IniFile.h"
#include "rtl/Registry.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rtl;

namespace
{

class RegistryTest : public ::testing::Test
{
protected:
    // The store's folder does not exist yet: the first write makes it.
    QString storeFile() const { return dir.filePath(QStringLiteral("config/lurien/registry.ini")); }

    // Must stay declared before env: members are initialized in order, and env's initializer calls
    // storeFile(), which reads dir. Destruction runs the other way, so the variable is restored
    // before the folder goes.
    QTemporaryDir dir;
    ScopedEnvironment env{"LURIEN_REGISTRY_FILE", storeFile().toUtf8()};
};

TEST_F(RegistryTest, WritesAndReadsValuesOfKeysWithSubPaths)
{
    Registry writer;
    EXPECT_FALSE(writer.openKey(QStringLiteral("Software\\Lurien\\ZOpParams"), false));
    EXPECT_FALSE(QFile::exists(storeFile()));
    ASSERT_TRUE(writer.openKey(QStringLiteral("Software\\Lurien\\ZOpParams"), true));
    EXPECT_EQ(writer.currentPath(), QStringLiteral("Software\\Lurien\\ZOpParams"));
    writer.writeString(QStringLiteral("Ruta"), QStringLiteral("c:\\Lurien\\Version"));
    // A null text still creates the value: valueExists finds it below, unlike "Otro", which was
    // never written.
    writer.writeString(QStringLiteral("Vacío"), QString());

    Registry reader(true); // the 64-bit view is the same store
    for (const char *key : {"Software", "software\\LURIEN", "\\Software\\Lurien\\zopparams\\"})
        EXPECT_TRUE(reader.keyExists(QString::fromUtf8(key))) << key;
    // Keys match by whole path parts: "Lurie" begins "Lurien" but names no key.
    EXPECT_FALSE(reader.keyExists(QStringLiteral("Software\\Lurie")));
    ASSERT_TRUE(reader.openKey(QStringLiteral("SOFTWARE\\lurien\\ZOPPARAMS"), false));
    EXPECT_TRUE(reader.valueExists(QStringLiteral("ruta")));
    EXPECT_EQ(reader.readString(QStringLiteral("RUTA")), QStringLiteral("c:\\Lurien\\Version"));
    EXPECT_TRUE(reader.valueExists(QStringLiteral("Vacío")));
    EXPECT_EQ(reader.readString(QStringLiteral("Otro")), QString());
    EXPECT_FALSE(reader.valueExists(QStringLiteral("Otro")));
    // Names come back spelled as they were written, although lookups ignore case.
    EXPECT_EQ(reader.valueNames(), (QStringList{QStringLiteral("Ruta"), QStringLiteral("Vacío")}));

    // The store is a settings file with one section per key.
    EXPECT_EQ(
        IniFile(storeFile())
            .readString(QStringLiteral("Software\\Lurien\\ZOpParams"), QStringLiteral("Ruta")),
        QStringLiteral("c:\\Lurien\\Version"));
}

TEST_F(RegistryTest, LaunchMarkerIsReadAndClearedInPlace)
{
    Registry menu;
    ASSERT_TRUE(menu.openKey(QStringLiteral("RoRorEdedEde"), true));
    menu.writeString(QStringLiteral("CusVerK"), QStringLiteral("marca-123"));

    Registry module(true);
    ASSERT_TRUE(module.keyExists(QStringLiteral("RoRorEdedEde")));
    ASSERT_TRUE(module.openKey(QStringLiteral("RoRorEdedEde"), true));
    EXPECT_EQ(module.readString(QStringLiteral("CusVerK")), QStringLiteral("marca-123"));
    // Clearing stores an empty text and deletes nothing: the key and the value must both still
    // exist below.
    module.writeString(QStringLiteral("CusVerK"), QString());
    EXPECT_TRUE(Registry().keyExists(QStringLiteral("RoRorEdedEde")));
    Registry check;
    check.openKey(QStringLiteral("RoRorEdedEde"), false);
    EXPECT_TRUE(check.valueExists(QStringLiteral("CusVerK")));
    EXPECT_EQ(check.readString(QStringLiteral("CusVerK")), QString());
}

TEST_F(RegistryTest, RelativeAndAbsoluteKeysAndSubKeyNames)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Lurien\\A"), true));
    // The leading backslash starts from the root; without it the path would be taken below
    // Software\Lurien\A, the key open at this point.
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Lurien\\B\\Hondo"), true));
    registry.closeKey();
    EXPECT_EQ(registry.currentPath(), QString());
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software"), false));
    ASSERT_TRUE(registry.openKey(QStringLiteral("Lurien"), false));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Lurien"));
    // Direct children are listed, so B appears without its own child Hondo. Both keys count
    // although no value was written in them.
    EXPECT_EQ(registry.keyNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A failed open must leave the current key as it was, so later relative paths keep their
    // meaning.
    EXPECT_FALSE(registry.openKey(QStringLiteral("C"), false));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software\\Lurien"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software"), false));
    EXPECT_EQ(registry.currentPath(), QStringLiteral("Software"));
}

TEST_F(RegistryTest, DeletesValuesAndWholeKeys)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Lurien\\Borrar\\Sub"), true));
    registry.writeString(QStringLiteral("v"), QStringLiteral("1"));
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Lurien\\Queda"), true));
    registry.writeString(QStringLiteral("v"), QStringLiteral("2"));
    // The empty name is a value of its own; it is read back and listed like a named one.
    registry.writeString(QString(), QStringLiteral("por defecto"));

    EXPECT_TRUE(registry.deleteValue(QStringLiteral("V")));
    EXPECT_FALSE(registry.deleteValue(QStringLiteral("v")));
    EXPECT_EQ(registry.readString(QString()), QStringLiteral("por defecto"));
    EXPECT_EQ(registry.valueNames(), QStringList{QString()});

    // Deleting a key takes its subkeys along, here Borrar\Sub, and spares the sibling Queda.
    EXPECT_TRUE(registry.deleteKey(QStringLiteral("\\software\\lurien\\borrar")));
    EXPECT_FALSE(registry.deleteKey(QStringLiteral("\\Software\\Lurien\\Borrar")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("\\Software\\Lurien\\Borrar\\Sub")));
    EXPECT_TRUE(registry.keyExists(QStringLiteral("\\Software\\Lurien\\Queda")));
}

TEST_F(RegistryTest, ValuesTheStoreCannotHoldRaiseRegistryErrors)
{
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Lurien"), true));
    EXPECT_THROW(registry.writeString(QStringLiteral("a=b"), QStringLiteral("x")), RegistryError);
    EXPECT_THROW(registry.writeString(QStringLiteral("v"), QStringLiteral("dos\nlíneas")),
                 RegistryError);
}

TEST(RegistryStoreTest, LivesInTheUsersConfigFolderUnlessOverridden)
{
    QTemporaryDir home;
    ScopedEnvironment homeEnv("HOME", home.path().toUtf8());
    // The copy constructor is deleted, so this works because the returned temporary is built
    // directly in storeEnv.
    auto storeEnv = ScopedEnvironment::unset("LURIEN_REGISTRY_FILE");
    EXPECT_EQ(Registry::storeFileName(),
              home.path() + QStringLiteral("/.config/lurien/registry.ini"));
}

} // namespace
