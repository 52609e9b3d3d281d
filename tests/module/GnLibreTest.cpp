#include "GnLibreTestSupport.h"

TEST(GnLibre, InstanceIsTheModuleWideLibraryWhileItLives)
{
    {
        QObject dueno;
        auto *lib = new TDtmGnLibre(&dueno);
        EXPECT_EQ(DtmGnLibre, lib);
        EXPECT_EQ(lib->parent(), &dueno);
        EXPECT_EQ(lib->objectName(), QStringLiteral("DtmGnLibre"));
    }
    // Freed with its owner, the reference does not dangle.
    EXPECT_EQ(DtmGnLibre, nullptr);
}
