#pragma once
// Opening a file with the program the desktop associates with it, and
// placing a window in the middle of the screen.

#include "ui/UiExport.h"

#include <QString>

class QWidget;

namespace ui
{

// True when the desktop accepted the request; a ui::MessageScript records the
// path instead and gives its scripted answer.
LURIEN_UI_EXPORT bool openWithDesktop(const QString &path);

// Moves the window to the centre of the primary screen's available area.
LURIEN_UI_EXPORT void centerOnScreen(QWidget &window);

} // namespace ui
