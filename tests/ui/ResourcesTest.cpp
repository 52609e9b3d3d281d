// The bundle of pictures and cursors. Besides the checks, the pictures are
// drawn side by side into screenshots/ui_resources.png for a person to look at.
#include "ui/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Has to list the bundle completely: a test below compares the two sizes, so a picture added to
// the bundle needs its name here too.
const QStringList kNamedPictures = {
    "NOTAS",          "NOTASB",        "QBE",          "Fecha",         "ZPFIELD",
    "ZPQUERY",        "ZsDivPol",      "ZsHora",       "ZNivel",        "dbn_primero",
    "dbn_anterior",   "dbn_proximo",   "dbn_ultimo",   "dbn_insertar",  "dbn_borrar",
    "dbn_editar",     "dbn_aplicar",   "dbn_cancelar", "dbn_refrescar", "PrioridadAlta",
    "PrioridadMedia", "PrioridadBaja", "LOGO"};

// The environment variable wins when it is set. Otherwise the folder is placed beside the one
// holding the test program, one level up from the executable.
QString screenshotFolder()
{
    const QString build = qEnvironmentVariable(
        "LURIEN_BINARY_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return QDir(build).filePath(QStringLiteral("screenshots"));
}

TEST(Resources, EveryNamedPictureIsThereWhateverTheCase)
{
    for (const QString &name : kNamedPictures) {
        // Lookup must ignore case, so "Fecha", "FECHA" and "fecha" all have to find the same
        // entry.
        for (const QString &spelling : {name, name.toUpper(), name.toLower()}) {
            EXPECT_TRUE(ui::hasResourcePicture(spelling)) << spelling.toStdString();
            EXPECT_FALSE(ui::resourcePicture(spelling).isNull()) << spelling.toStdString();
        }
        EXPECT_FALSE(ui::resourceIcon(name).isNull()) << name.toStdString();
    }
    // The loop proves that each listed name exists; equal counts also reveal a picture in the
    // bundle that the list lacks.
    EXPECT_EQ(ui::resourcePictureNames().size(), kNamedPictures.size());
}

TEST(Resources, UnknownNamesGiveNothing)
{
    // The navigator's update buttons have no picture.
    for (const char *name : {"dbn_aplicarcambios", "dbn_cancelarcambios", "", "NOEXISTE"}) {
        EXPECT_FALSE(ui::hasResourcePicture(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(ui::resourcePicture(QString::fromLatin1(name)).isNull()) << name;
        EXPECT_TRUE(ui::resourceIcon(QString::fromLatin1(name)).isNull()) << name;
    }
    EXPECT_FALSE(ui::hasResourceCursor(QStringLiteral("NOEXISTE")));
    // An unknown cursor name gives the ordinary arrow, so callers can set the result without
    // checking it first.
    EXPECT_EQ(ui::resourceCursor(QStringLiteral("NOEXISTE")).shape(), Qt::ArrowCursor);
}

TEST(Resources, HelpCursorHasItsHotSpotAtTheArrowTip)
{
    ASSERT_TRUE(ui::hasResourceCursor(QStringLiteral("ayuda")));
    const QCursor cursor = ui::resourceCursor(QStringLiteral("AYUDA"));
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
}

TEST(Resources, ContactSheetForAPerson)
{
    const int cell = 40;
    // Measures 320 by 250: eight columns of 40, four rows of 40, and a strip of 90 below for the
    // logo. The 22 small pictures fill rows of 8, 8 and 6, which leaves the fourth row to the
    // cursor.
    QImage sheet(cell * 8, cell * 4 + 90, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter before the sheet is saved.
        QPainter painter(&sheet);
        int index = 0;
        for (const QString &name : kNamedPictures) {
            // The logo is drawn separately in the bottom strip. Skipping it before `index`
            // advances leaves no empty cell.
            if (name == QLatin1String("LOGO"))
                continue;
            const QPixmap picture = ui::resourcePicture(name);
            // For index 21, the last small picture, this gives column 5 and row 2, so its cell
            // starts at (200, 80).
            const QPoint at((index % 8) * cell, (index / 8) * cell);
            painter.drawPixmap(at + QPoint((cell - picture.width()) / 2, 4), picture);
            ++index;
        }
        painter.drawPixmap(QPoint(cell, cell * 3), ui::resourceCursor("AYUDA").pixmap());
        painter.drawPixmap(QPoint(0, cell * 4), ui::resourcePicture("LOGO"));
    }
    // Saving an image doesn't create folders, so the path is made first. mkpath also succeeds when
    // the folder already exists.
    ASSERT_TRUE(QDir().mkpath(screenshotFolder()));
    EXPECT_TRUE(sheet.save(QDir(screenshotFolder()).filePath("ui_resources.png")));
}

} // namespace
