// The single-instance guard: two copies of a program run side by side, a
// third asks the newest other copy to come forward and ends; copies that died
// or ended free their place; the registrations live in a private folder per
// user and program.
#include "dialogs/PBJustOne.h"

#include "ui/Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class PBJustOneTest : public ::testing::Test
{
protected:
    TPBJustOneOpciones Opciones()
    {
        // The folder sits inside the test's temporary directory, and the termination callback only
        // counts, so a copy that decides to end does not take the test process with it.
        return {m_carpeta.filePath("ZOrvalt"), [this] { ++m_terminaciones; }};
    }
    QStringList Registros() const
    {
        // On Unix, Qt lists sockets and other special files only with QDir::System, so without it
        // such registrations would be missing from the count.
        return QDir(m_carpeta.filePath("ZOrvalt"))
            .entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Lets the copies of this process handle their messages until `done`.
    template <typename Done> static bool EsperarHasta(Done done)
    {
        // Gives up after ten seconds. The condition is evaluated once more on return, so a change
        // made by the last round of events still counts.
        QDeadlineTimer lLimite(10000);
        while (!done() && !lLimite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    // The copies are locals of the test bodies, so they are destroyed before the fixture removes
    // this folder.
    QTemporaryDir m_carpeta;
    int m_terminaciones = 0;
};

TEST_F(PBJustOneTest, ASecondCopyStartsAndAThirdRaisesTheNewestOtherAndEnds)
{
    QWidget lVentana1, lVentana2;
    lVentana1.show();
    lVentana2.showMinimized();
    // A copy counts itself: alone it finds 1 and has no other copy to remember.
    TPBJustOne lPrimera(&lVentana1, Opciones());
    EXPECT_EQ(lPrimera.InstanciasEncontradas(), 1);
    EXPECT_EQ(lPrimera.InstanciaRecordada(), "");
    TPBJustOne lSegunda(&lVentana2, Opciones());
    EXPECT_EQ(lSegunda.InstanciasEncontradas(), 2);
    EXPECT_EQ(lSegunda.InstanciaRecordada(), lPrimera.Registro());
    EXPECT_EQ(m_terminaciones, 0);
    ASSERT_TRUE(lVentana2.isMinimized());

    // The count that triggers the ending is three: the second copy found 2 and kept running, this
    // one finds 3 and calls the callback once. It has no window of its own, and its registration
    // is withdrawn, so two files remain.
    TPBJustOne lTercera(nullptr, Opciones());

    EXPECT_EQ(lTercera.InstanciasEncontradas(), 3);
    EXPECT_EQ(m_terminaciones, 1);
    EXPECT_EQ(lTercera.InstanciaRecordada(), lSegunda.Registro()) << "the last one found";
    EXPECT_EQ(lTercera.Registro(), "") << "an ending copy leaves no registration";
    EXPECT_EQ(Registros().size(), 2);
    // The copies share this thread's event loop, so the second one can only act on the request
    // while events are being processed here.
    EXPECT_TRUE(EsperarHasta([&] { return !lVentana2.isMinimized(); }))
        << "the second copy restores its window";
    EXPECT_TRUE(lVentana2.isVisible());
}

TEST_F(PBJustOneTest, CopiesThatDiedOrEndedAreNotCounted)
{
    auto lPrimera = std::make_unique<TPBJustOne>(nullptr, Opciones());
    TPBJustOne lSegunda(nullptr, Opciones());
    // Destroying the first copy must withdraw its registration, which leaves the second as the
    // only live one.
    lPrimera.reset();
    // A leftover of a copy that crashed: a name nobody answers on.
    QFile lMuerta(QDir(m_carpeta.filePath("ZOrvalt")).filePath("00000000001-00000001-0000"));
    ASSERT_TRUE(lMuerta.open(QIODevice::WriteOnly));
    lMuerta.close();

    TPBJustOne lTercera(nullptr, Opciones());

    // The second copy plus this one make 2. Counting the ended copy or the leftover as well would
    // reach three and run the termination callback.
    EXPECT_EQ(lTercera.InstanciasEncontradas(), 2);
    EXPECT_EQ(m_terminaciones, 0);
    EXPECT_FALSE(lMuerta.exists()) << "the leftover is removed";
    EXPECT_EQ(Registros().size(), 2);
}

TEST_F(PBJustOneTest, TheFolderIsPrivateAndALinkedFolderIsRefused)
{
    TPBJustOne lCopia(nullptr, Opciones());
    ASSERT_NE(lCopia.Registro(), "");
    // In QFile's permission bits 0x0070 is the group and 0x0007 is others, so the mask must come
    // out empty.
    EXPECT_EQ(QFile::permissions(m_carpeta.filePath("ZOrvalt")) & 0x0077, 0)
        << "nobody but the user";

    ASSERT_TRUE(QFile::link(m_carpeta.filePath("ZOrvalt"), m_carpeta.filePath("Enlace")));
    // The link leads to the folder where lCopia is registered. Following it would find two copies;
    // the refusal shows as a count of 0 with no registration.
    TPBJustOne lEnlazada(nullptr, {m_carpeta.filePath("Enlace"), [this] { ++m_terminaciones; }});
    EXPECT_EQ(lEnlazada.Registro(), "");
    EXPECT_EQ(lEnlazada.InstanciasEncontradas(), 0) << "nothing was counted";
    EXPECT_EQ(m_terminaciones, 0);
}

TEST_F(PBJustOneTest, TheDefaultFolderIsPerUserRuntimeFolderAndPerProgram)
{
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, which is how the restoring step below chooses between unsetting and setting.
    const QByteArray lGuardado = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_carpeta.path().toLocal8Bit());
    ui::Application lAplicacion;
    lAplicacion.setTitle("Exportación de movimientos");
    const QString lCarpeta = TPBJustOne::CarpetaDelPrograma(&lAplicacion);
    lAplicacion.setTitle("Otro proceso");
    const QString lOtra = TPBJustOne::CarpetaDelPrograma(&lAplicacion);
    // The folder depends on the title, so the first title must be back before the copy below
    // registers, or its path would not match lCarpeta.
    lAplicacion.setTitle("Exportación de movimientos");
    {
        TPBJustOne lCopia(&lAplicacion);
        EXPECT_EQ(QFileInfo(lCopia.Registro()).absolutePath(), lCarpeta);
        EXPECT_EQ(lCopia.InstanciasEncontradas(), 1);
    }
    if (lGuardado.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", lGuardado);

    EXPECT_TRUE(lCarpeta.startsWith(m_carpeta.path() + "/lurien-instancias/"));
    // The last path component has a fixed length of 16 and is not the title itself, which has 26
    // characters.
    EXPECT_EQ(QFileInfo(lCarpeta).fileName().size(), 16);
    EXPECT_NE(lCarpeta, lOtra) << "each program has its own";
    EXPECT_TRUE(QDir(lCarpeta).isEmpty()) << "the registration went with the copy";
}

} // namespace
