#pragma once
// The bundle of pictures and cursors the suite's forms name by resource name
// ("NOTAS", "QBE", "Fecha", "dbn_primero", "AYUDA", ...). Names compare
// without regard to case.

#include "ui/UiExport.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ui
{

// A null pixmap when the bundle holds no picture of that name.
LURIEN_UI_EXPORT QPixmap resourcePicture(const QString &name);
LURIEN_UI_EXPORT bool hasResourcePicture(const QString &name);
// The picture as a button icon (the disabled look is derived from it); a
// null icon when there is none.
LURIEN_UI_EXPORT QIcon resourceIcon(const QString &name);
LURIEN_UI_EXPORT QStringList resourcePictureNames();

// The cursor with its hot spot; the arrow when the bundle has none.
LURIEN_UI_EXPORT QCursor resourceCursor(const QString &name);
LURIEN_UI_EXPORT bool hasResourceCursor(const QString &name);

} // namespace ui
