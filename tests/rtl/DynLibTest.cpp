/*
 * Checks how shared libraries are found, loaded and queried when asked for by Windows-style names.
 * Two builds of one test library stand in different folders and differ in the number their
 * ztestVariant function returns, 1 or 2, so that number tells which file was really loaded. The
 * remaining tests cover the error text of a failed load and the lookup of the file that holds an
 * address.
 */
#include <gtest/gtest.h>

#include "ZTestCaller.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "rtl/VersionInfo.h"

#include <QFileInfo>

using namespace rtl;

namespace
{

using VariantFn = int (*)();

// Gives -1 when the symbol does not resolve, which no expected variant equals.
int variantOf(const DynLib &library)
{
    const auto variant = library.resolveAs<VariantFn>("ztestVariant");
    return variant ? variant() : -1;
}

// Resolves links and relative parts, so that two spellings of one file compare equal.
QString canonical(const char *file)
{
    return QFileInfo(QString::fromUtf8(file)).canonicalFilePath();
}

TEST(DynLibTest, MapsSuiteNamesToSharedObjectNames)
{
    // An ending of .dll or .bpl in either case gives way to .so and a lib prefix is added; names
    // already in shared-object form, and paths, stay as they are.
    const struct {
        const char *suiteName, *fileName;
    } cases[] = {{"ZOpParams.dll", "libZOpParams.so"},    {"ZOpError.DLL", "libZOpError.so"},
                 {"rtl260.bpl", "librtl260.so"},          {"ZOpNota", "libZOpNota.so"},
                 {"libQt6Core.so.6", "libQt6Core.so.6"},  {"libZTestLib.so", "libZTestLib.so"},
                 {"/opt/lurien/x.so", "/opt/lurien/x.so"}};
    for (const auto &c : cases)
        EXPECT_EQ(DynLib::fileNameFor(QString::fromUtf8(c.suiteName)),
                  QString::fromUtf8(c.fileName));
}

TEST(DynLibTest, LoadsBySuiteNameFromTheRunTimeLibrarysFolder)
{
    DynLib library = DynLib::load(QStringLiteral("ZTestLib.dll"));
    ASSERT_TRUE(library.isLoaded());
    EXPECT_EQ(QFileInfo(library.fileName()).canonicalFilePath(), canonical(ZTESTLIB_FILE));
    EXPECT_EQ(variantOf(library), 1);
    EXPECT_EQ(library.resolve("noExiste"), nullptr);
    EXPECT_TRUE(DynLib::lastError().contains(QStringLiteral("noExiste")))
        << DynLib::lastError().toStdString();
    library.release();
    EXPECT_FALSE(library.isLoaded());
    // A released library must answer with null and not with an address that may be unmapped.
    EXPECT_EQ(library.resolve("ztestVariant"), nullptr);
}

TEST(DynLibTest, LooksFirstInTheFolderOfTheLibraryThatAsks)
{
    // The address of a function in the calling library tells the loader whose folder to search
    // first.
    DynLib nearby = DynLib::load(QStringLiteral("ZTestLib.dll"),
                                 reinterpret_cast<const void *>(&ztestCallerAnchor));
    EXPECT_EQ(QFileInfo(nearby.fileName()).canonicalFilePath(), canonical(ZTESTLIB_NEAR_FILE));
    EXPECT_EQ(variantOf(nearby), 2);

    // While a library of that name is loaded, asking by name gives that one.
    DynLib again = DynLib::load(QStringLiteral("ZTestLib.dll"));
    // No caller is given here, yet the answer is 2 because nearby is still loaded; releasing it
    // earlier would change the result.
    EXPECT_EQ(variantOf(again), 2);
    DynLib moved = std::move(again);
    // Moving hands over the handle and leaves the source empty, so two objects do not release the
    // same one.
    EXPECT_FALSE(again.isLoaded());
    EXPECT_EQ(variantOf(moved), 2);
}

TEST(DynLibTest, LoadsAFileGivenByPath)
{
    DynLib library = DynLib::load(QString::fromUtf8(ZTESTLIB_NEAR_FILE));
    EXPECT_EQ(variantOf(library), 2);
}

TEST(DynLibTest, MissingLibraryRaisesTheLoadersText)
{
    try {
        DynLib::load(QStringLiteral("ZNoExiste.dll"));
        FAIL() << "no error";
    } catch (const OSError &error) {
        // The message names the library as asked for and also the mapped file name that the loader
        // tried.
        EXPECT_TRUE(error.message().contains(QStringLiteral("ZNoExiste.dll")));
        EXPECT_TRUE(error.message().contains(
            QStringLiteral("libZNoExiste.so: cannot open shared object file")))
            << error.what();
        EXPECT_TRUE(error.message().endsWith(DynLib::lastError()));
    }
}

TEST(DynLibTest, FindsTheFileHoldingAnAddress)
{
    EXPECT_EQ(QFileInfo(DynLib::fileOfAddress(reinterpret_cast<const void *>(&ztestCallerAnchor)))
                  .absolutePath(),
              QFileInfo(canonical(ZTESTLIB_NEAR_FILE)).absolutePath());
    EXPECT_TRUE(DynLib::fileOfAddress(reinterpret_cast<const void *>(&readVersionInfo))
                    .endsWith(QStringLiteral("/liblurienRtl.so")));
    EXPECT_EQ(DynLib::fileOfAddress(nullptr), QString());
}

} // namespace
