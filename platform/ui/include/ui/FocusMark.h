#pragma once
// A mark of the keyboard focus for controls whose style draws none that a
// person can see: flat (auto-raise) tool buttons and the default push button,
// whose outline looks the same with the focus as without. While the control
// has the focus a rectangle in the highlight colour is drawn inside its edge,
// over what the control paints.
//
//   ui::markFocus(calendarButton);

class QWidget;

#include "ui/UiExport.h"

namespace ui
{

LURIEN_UI_EXPORT void markFocus(QWidget *control);

} // namespace ui
