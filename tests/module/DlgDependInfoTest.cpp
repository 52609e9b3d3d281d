// The linked-libraries dialog: the libraries it finds (already loaded or on
// the loader's search) with folder, version and date, the ones it leaves out,
// the list rebuilt on every showing, the version reading, and a picture.
#include "dialogs/UDlgDependInfo.h"
#include "dialogs/UDlgDependInfoVersion.h"

#include "DialogScreenshot.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/VersionInfo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{

// The folder (ending in "/") of a library this test program has loaded.
QString CarpetaCargada(const char *pNombre)
{
    // The bare name goes through the loader, so the folder returned is the one this process really
    // takes the library from, and no path is written into the tests.
    const rtl::DynLib lLibreria = rtl::DynLib::load(QString::fromLatin1(pNombre));
    return QFileInfo(lLibreria.fileName()).absolutePath() + u'/';
}

// Walks the whole data set to read one field as text, so it moves the cursor. Whatever row was
// current before, the first one is current afterwards.
QStringList Columna(db::ClientDataSet &pDatos, const char *pCampo)
{
    QStringList lValores;
    for (pDatos.first(); !pDatos.eof(); pDatos.next())
        lValores.append(pDatos.fieldByName(QString::fromLatin1(pCampo))->asString());
    pDatos.first();
    return lValores;
}

// Looks the grid up by its object name; findChild gives null when no such table exists, so a
// renamed grid shows up here first.
QTableWidget *Rejilla(TDlgDependInfo &pDialogo)
{
    return pDialogo.findChild<QTableWidget *>("DBGrdMain");
}

TEST(DlgDependInfo, StoredLayoutAndColumns)
{
    // An explicit empty list keeps the libraries of the machine out of the test: the data set must
    // be open and still hold 0 rows.
    TDlgDependInfo lDialogo(nullptr, {});
    EXPECT_EQ(lDialogo.windowTitle(), "Librerías Vinculadas");
    EXPECT_EQ(lDialogo.minimumSize(), QSize(629, 194));
    EXPECT_NE(lDialogo.maximumSize(), lDialogo.minimumSize()) << "sizeable";
    EXPECT_TRUE(lDialogo.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(lDialogo.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(lDialogo.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    ASSERT_NE(lDialogo.cdsMain, nullptr);
    EXPECT_TRUE(lDialogo.cdsMain->active());
    EXPECT_EQ(lDialogo.cdsMain->recordCount(), 0);

    lDialogo.show();
    const QTableWidget *lRejilla = Rejilla(lDialogo);
    ASSERT_NE(lRejilla, nullptr);
    EXPECT_EQ(lRejilla->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Each entry ties a field to the grid column of the same index: tamano is the field's length,
    // ancho the column's width in pixels. Entry 1 says LIB_FILE holds 1024 characters, is headed
    // "Ruta" and is shown 205 pixels wide.
    const struct {
        const char *campo, *titulo;
        int tamano, ancho;
    } lColumnas[] = {{"LIB_NOMB", "Nombre", 255, 140},
                     {"LIB_FILE", "Ruta", 1024, 205},
                     {"LIB_VERS", "Versión", 80, 78},
                     {"LIB_FECH", "Fecha", 80, 147}};
    // Fatal on purpose: with fewer columns, horizontalHeaderItem(i) in the loop would return null
    // and be dereferenced.
    ASSERT_EQ(lRejilla->columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const db::Field *lCampo = lDialogo.cdsMain->fieldByName(lColumnas[i].campo);
        EXPECT_EQ(lCampo->size(), lColumnas[i].tamano);
        EXPECT_EQ(lCampo->displayLabel(), QString::fromUtf8(lColumnas[i].titulo));
        EXPECT_EQ(lRejilla->horizontalHeaderItem(i)->text(),
                  QString::fromUtf8(lColumnas[i].titulo));
        EXPECT_EQ(lRejilla->columnWidth(i), lColumnas[i].ancho);
    }
}

TEST(DlgDependInfo, TheSuiteLibrariesAreSevenOfOursWithTheModuleLast)
{
    const QStringList lPaquetes = TDlgDependInfo::PaquetesDelSistema();
    // The count is asserted before first() and last(), which must not be called on an empty list.
    ASSERT_EQ(lPaquetes.size(), 7);
    EXPECT_EQ(lPaquetes.first(), "liblurienRtl.so");
    EXPECT_EQ(lPaquetes.last(), "libZOrvalt.so");
    EXPECT_EQ(QSet<QString>(lPaquetes.begin(), lPaquetes.end()).size(), 7) << "each once";
}

// Libraries this program has loaded are listed in list order; those that
// cannot be loaded are left out silently.
TEST(DlgDependInfo, ListsTheLoadableLibrariesInOrderAndLeavesOutTheOthers)
{
    // The missing names stand before and between the loadable ones, so a failed load must neither
    // end the pass nor leave a blank row: four names give two rows.
    TDlgDependInfo lDialogo(nullptr, {"libNoExisteLurien.so", "liblurienRtl.so",
                                      "libNoExisteTampoco.dll", "liblurienDb.so"});
    lDialogo.show();

    db::ClientDataSet &lDatos = *lDialogo.cdsMain;
    ASSERT_EQ(lDatos.recordCount(), 2);
    EXPECT_EQ(Columna(lDatos, "LIB_NOMB"), QStringList({"liblurienRtl.so", "liblurienDb.so"}));
    EXPECT_EQ(Columna(lDatos, "LIB_FILE"),
              QStringList({CarpetaCargada("liblurienRtl.so"), CarpetaCargada("liblurienDb.so")}));
    // Version and date are expected from the file itself, read at run time, so a rebuilt library
    // does not break the test.
    const QString lArchivo = CarpetaCargada("liblurienRtl.so") + "liblurienRtl.so";
    EXPECT_EQ(Columna(lDatos, "LIB_VERS").first(), rtl::readVersionInfo(lArchivo).fileVersion);
    EXPECT_FALSE(Columna(lDatos, "LIB_VERS").first().isEmpty());
    EXPECT_EQ(Columna(lDatos, "LIB_FECH").first(),
              rtl::dateTimeToStr(rtl::DateTime::fromQDateTime(QFileInfo(lArchivo).lastModified())));
    EXPECT_EQ(lDatos.recNo(), 1) << "on the first row";

    // The grid is checked apart from the data set. item(row, column) counts from 0, so item(1, 0)
    // is the name of the second library and item(0, 1) the folder of the first.
    const QTableWidget *lRejilla = Rejilla(lDialogo);
    ASSERT_EQ(lRejilla->rowCount(), 2);
    EXPECT_EQ(lRejilla->item(1, 0)->text(), "liblurienDb.so");
    EXPECT_EQ(lRejilla->item(0, 1)->text(), CarpetaCargada("liblurienRtl.so"));
}

TEST(DlgDependInfo, NoneOfTheLibrariesPresentGivesAnEmptyList)
{
    TDlgDependInfo lDialogo(nullptr, {"libNoExisteLurien.so", "NoExisteLurien.bpl"});
    lDialogo.show();
    EXPECT_EQ(lDialogo.cdsMain->recordCount(), 0);
    EXPECT_EQ(Rejilla(lDialogo)->rowCount(), 0);
}

TEST(DlgDependInfo, EveryShowingRebuildsTheList)
{
    TDlgDependInfo lDialogo(nullptr, {"liblurienRtl.so"});
    // Each round hides the dialog again, because show() on a visible widget sends no show event. A
    // list that grew instead of being rebuilt would count 1, 2, 3 rows.
    for (int lVez = 0; lVez < 3; ++lVez) {
        lDialogo.show();
        EXPECT_EQ(lDialogo.cdsMain->recordCount(), 1) << lVez;
        EXPECT_EQ(Rejilla(lDialogo)->rowCount(), 1) << lVez;
        lDialogo.hide();
    }
}

// A library that loads but carries no version note keeps its name and folder.
TEST(DlgDependInfo, ALibraryWithoutVersionNoteKeepsNameAndFolder)
{
    // The dialog is never shown here: getLibraryInfo is asked directly, one library at a time.
    TDlgDependInfo lDialogo(nullptr, {});
    const TDependInfo lInfo = lDialogo.getLibraryInfo("libm.so.6");
    EXPECT_EQ(lInfo.FileName, "libm.so.6");
    EXPECT_EQ(lInfo.Ruta, CarpetaCargada("libm.so.6"));
    EXPECT_EQ(lInfo.Version, "");
    // The date stays empty although the file on disk has one: without a version note neither value
    // is filled in.
    EXPECT_EQ(lInfo.Fecha, "");

    // A library that cannot be loaded gives an empty record instead of an exception, unlike
    // LeerVersionArchivo below.
    const TDependInfo lNinguna = lDialogo.getLibraryInfo("libNoExisteLurien.so");
    EXPECT_TRUE(lNinguna.FileName.isEmpty() && lNinguna.Ruta.isEmpty());
}

TEST(DlgDependInfo, LeerVersionArchivoReadsTheNoteAndRaisesWhenThereIsNone)
{
    const QString lArchivo = CarpetaCargada("liblurienDb.so") + "liblurienDb.so";
    // The same file is read by both routes and compared field by field, so no version text is
    // fixed in the test.
    const rtl::VersionInfo lNota = rtl::readVersionInfo(lArchivo);
    const TEXEVersionData lDatos = LeerVersionArchivo(lArchivo);
    EXPECT_EQ(lDatos.FileVersion, lNota.fileVersion);
    EXPECT_EQ(lDatos.FileDescription, lNota.fileDescription);
    EXPECT_EQ(lDatos.ProductName, lNota.productName);
    EXPECT_EQ(lDatos.OriginalFileName, lNota.originalFilename);
    EXPECT_FALSE(lDatos.DateModified.isEmpty());

    // Two different ways of having no note, a real library without one and a path that does not
    // exist, must raise the same exception type.
    for (const QString &lSinNota :
         {CarpetaCargada("libm.so.6") + "libm.so.6", QStringLiteral("/no/existe/libLurien.so")})
        EXPECT_THROW(LeerVersionArchivo(lSinNota), rtl::OSError) << lSinNota.toStdString();
}

TEST(DlgDependInfo, ShownCentredOnItsOwner)
{
    QWidget lPropietario;
    lPropietario.setGeometry(100, 80, 1000, 700);
    lPropietario.show();
    TDlgDependInfo lDialogo(&lPropietario, {});
    lDialogo.show();
    // Centres are compared with the window frames included. The limit of 2 leaves room for
    // rounding by a pixel on each axis: a difference of (1, 1) passes, (2, 1) does not.
    const QPoint lDiferencia =
        lDialogo.frameGeometry().center() - lPropietario.frameGeometry().center();
    EXPECT_LE(lDiferencia.manhattanLength(), 2);
}

TEST(DlgDependInfo, Screenshot)
{
    // Built without a list, so the dialog works with its default one; at least one library of it
    // must load, or the picture would show an empty grid.
    TDlgDependInfo lDialogo;
    lDialogo.resize(629, 194);
    lDialogo.show();
    EXPECT_GT(lDialogo.cdsMain->recordCount(), 0);
    EXPECT_TRUE(SaveDialogScreenshot(lDialogo, QStringLiteral("TDlgDependInfo.png")));
}

} // namespace
