/*
 * Loads pictures, icons and cursors by name from the PNG files in the program's Qt resources. A
 * name that is not found gives a null pixmap, an empty icon or the arrow cursor, and the has
 * functions let a caller check beforehand.
 */
#include "ui/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace ui
{

namespace
{

QString resourcePath(const char *folder, const QString &name)
{
    // Resource paths are case-sensitive, so names are lowered first: "Flecha" in pictures becomes
    // :/lurien/pictures/flecha.png.
    return QStringLiteral(":/lurien/%1/%2.png").arg(QLatin1String(folder), name.toLower());
}

} // namespace

QPixmap resourcePicture(const QString &name)
{
    return QPixmap(resourcePath("pictures", name));
}

bool hasResourcePicture(const QString &name)
{
    return !name.isEmpty() && QFileInfo::exists(resourcePath("pictures", name));
}

QIcon resourceIcon(const QString &name)
{
    const QPixmap picture = resourcePicture(name);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QStringList resourcePictureNames()
{
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/lurien/pictures")).entryList(QDir::Files);
    for (const QString &file : files)
        names << QFileInfo(file).completeBaseName();
    return names;
}

QCursor resourceCursor(const QString &name)
{
    const QImage image(resourcePath("cursors", name));
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    // The hot spot is read from text entries inside the PNG; a missing entry converts to 0, the
    // left or top edge.
    return QCursor(QPixmap::fromImage(image), image.text(QStringLiteral("HotSpotX")).toInt(),
                   image.text(QStringLiteral("HotSpotY")).toInt());
}

bool hasResourceCursor(const QString &name)
{
    return !name.isEmpty() && QFileInfo::exists(resourcePath("cursors", name));
}

} // namespace ui
