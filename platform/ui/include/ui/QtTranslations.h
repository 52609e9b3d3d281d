#pragma once
// Qt's own texts in Spanish whatever the machine's language: the file
// dialogs, the standard buttons, the calendar's navigation, the edit menu of
// the text boxes and the command-line help. The catalogue is Qt's own
// (qtbase_es.qm in Qt's translations folder).

#include "ui/UiExport.h"

namespace ui
{

// Installs Qt's Spanish catalogue on the running Qt application, once per
// application object. False when there is no application yet or the
// catalogue cannot be read (Qt's texts then stay English).
LURIEN_UI_EXPORT bool installSpanishQtTexts();

} // namespace ui
