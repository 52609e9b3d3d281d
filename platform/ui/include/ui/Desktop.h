#pragma once
// Opening a file with the program the desktop associates with it.

#include <QString>

namespace ui
{

// True when the desktop accepted the request; a ui::MessageScript records the
// path instead and gives its scripted answer.
bool openWithDesktop(const QString &path);

} // namespace ui
