#pragma once
// Which key presses change the text of an edit control, so that a
// data-aware control can start editing its record before letting them in.

class QKeyEvent;

namespace ui
{

bool keyChangesText(const QKeyEvent &event);

} // namespace ui
