/*
 * Checks what readVersionInfo and readVersionInfoOfAddress read from shared libraries built for
 * the suite, and how they fail. The first takes a file path and the second an address inside a
 * loaded library; the tests compare the two on the same library. Expected values are literals that
 * have to match what the build puts into those libraries, so a change there needs a change here.
 * Input without version information, whether a file or an address, has to end in an OSError.
 */
#include <gtest/gtest.h>

#include "ZTestCaller.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "rtl/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace rtl;

namespace
{

// Finds the library through the address of one of its own functions, so the path is that of the
// copy this process has loaded and no build path is written here.
QString runTimeLibraryFile()
{
    return DynLib::fileOfAddress(reinterpret_cast<const void *>(&readVersionInfo));
}

TEST(VersionInfoTest, ReadsTheRunTimeLibrarysDefaults)
{
    const VersionInfo info = readVersionInfo(runTimeLibraryFile());
    EXPECT_EQ(info.companyName, QStringLiteral("Lurien"));
    EXPECT_EQ(info.productName, QStringLiteral("Lurien"));
    EXPECT_EQ(info.fileDescription, QStringLiteral("Lurien run-time library"));
    EXPECT_EQ(info.fileVersion, QStringLiteral("1.0.0.0"));
    EXPECT_EQ(info.productVersion, QStringLiteral("1.0.0.0"));
    EXPECT_EQ(info.originalFilename, QStringLiteral("liblurienRtl.so"));
    EXPECT_EQ(info.internalName, QStringLiteral("lurienRtl"));
    EXPECT_EQ(info.comments, QString());
}

TEST(VersionInfoTest, ReadsEveryStringAsGiven)
{
    const VersionInfo info = readVersionInfo(QString::fromUtf8(ZTESTLIB_FILE));
    // Pairs each key with a pointer to its member, so one loop checks both ways to a string: the
    // field and the lookup by key.
    const struct {
        const char *key;
        QString VersionInfo::*field;
        const char *expected;
    } cases[] = {
        {"CompanyName", &VersionInfo::companyName, "Compañía \"Prueba\" Ltda."},
        {"FileDescription", &VersionInfo::fileDescription, "Librería de prueba"},
        {"FileVersion", &VersionInfo::fileVersion, "2.3.4.5"},
        {"InternalName", &VersionInfo::internalName, "ZTestLib"},
        {"LegalCopyright", &VersionInfo::legalCopyright, "© 2024 Lurien"},
        {"LegalTrademarks", &VersionInfo::legalTrademarks, "Lurien®"},
        {"OriginalFilename", &VersionInfo::originalFilename, "ZTestLib.dll"},
        {"ProductName", &VersionInfo::productName, "Pruebas Lurien"},
        {"ProductVersion", &VersionInfo::productVersion, "2.3"},
        {"Comments", &VersionInfo::comments, "línea con \\ barra; y punto"},
        {"PrivateBuild", &VersionInfo::privateBuild, "privada"},
        {"SpecialBuild", &VersionInfo::specialBuild, "especial"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(info.*(c.field), QString::fromUtf8(c.expected)) << c.key;
        // The key goes in as lower case, "CompanyName" as "companyname", so the lookup has to
        // ignore case.
        EXPECT_EQ(info.value(QString::fromLatin1(c.key).toLower()), QString::fromUtf8(c.expected))
            << c.key;
    }
    // A key the file lacks gives an empty string, not an error.
    EXPECT_EQ(info.value(QStringLiteral("DateModified")), QString());
}

TEST(VersionInfoTest, ReadsTheLoadedCopyOfTheLibraryHoldingAnAddress)
{
    const VersionInfo fromMemory =
        readVersionInfoOfAddress(reinterpret_cast<const void *>(&readVersionInfo));
    const VersionInfo fromFile = readVersionInfo(runTimeLibraryFile());
    EXPECT_EQ(fromMemory.fileDescription, fromFile.fileDescription);
    EXPECT_EQ(fromMemory.originalFilename, fromFile.originalFilename);

    DynLib library = DynLib::load(QString::fromUtf8(ZTESTLIB_FILE));
    EXPECT_EQ(readVersionInfoOfAddress(library.resolve("ztestVariant")).fileVersion,
              QStringLiteral("2.3.4.5"));
}

TEST(VersionInfoTest, FilesWithoutVersionInformationRaiseOSErrors)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("texto.txt"));
    const QString empty = dir.filePath(QStringLiteral("vacio.so"));
    const QString truncated = dir.filePath(QStringLiteral("cortado.so"));
    {
        // The inner scope closes these files, which flushes them, before readVersionInfo opens the
        // same paths.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no es un binario\n");
        // Opening for writing is enough to leave a file of zero bytes.
        QFile(empty).open(QIODevice::WriteOnly);
        QFile source(runTimeLibraryFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // A 64-bit ELF header takes 64 bytes, so 100 bytes keep it whole but lose most of what it
        // points to.
        cut.write(source.read(100));
    }
    const QStringList files = {
        text,
        empty,
        truncated,
        dir.filePath(QStringLiteral("no-existe.so")),
        QCoreApplication::applicationFilePath(),
        DynLib::fileOfAddress(reinterpret_cast<const void *>(&ztestCallerAnchor))};
    // The last two entries are intact binaries that just carry no version information; the message
    // has to name the file in each case.
    for (const QString &file : files) {
        try {
            readVersionInfo(file);
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const OSError &error) {
            EXPECT_TRUE(error.message().contains(file)) << error.what();
        }
    }
    EXPECT_THROW(readVersionInfoOfAddress(reinterpret_cast<const void *>(&ztestCallerAnchor)),
                 OSError);
    EXPECT_THROW(readVersionInfoOfAddress(nullptr), OSError);
}

} // namespace
