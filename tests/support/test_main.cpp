// Test programs run inside a Qt application object, as the module does.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef LURIEN_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of this process alone: the module's single-instance
    // guard registers its copies there, and would otherwise take the test
    // programs CTest runs side by side for copies of one program and end the
    // third at once with status 0, which CTest counts as a pass.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
