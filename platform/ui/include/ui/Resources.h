#pragma once
// The bundle of pictures and cursors the suite's forms name by resource name
// ("NOTAS", "QBE", "Fecha", "dbn_primero", "AYUDA", ...). Names compare
// without regard to case.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ui
{

// A null pixmap when the bundle holds no picture of that name.
QPixmap resourcePicture(const QString &name);
bool hasResourcePicture(const QString &name);
// The picture as a button icon (the disabled look is derived from it); a
// null icon when there is none.
QIcon resourceIcon(const QString &name);
QStringList resourcePictureNames();

// The cursor with its hot spot; the arrow when the bundle has none.
QCursor resourceCursor(const QString &name);
bool hasResourceCursor(const QString &name);

} // namespace ui
