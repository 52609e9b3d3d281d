#pragma once
// Input as a person gives it, for in-process widget tests.
//
// Every action first checks that a person could reach its target now: the
// widget is enabled (with all its ancestors), shown with a size, in the
// active window (inside the open modal window or popup when there is one) and
// not covered by another widget at the point acted on. When it is not, the
// action adds a test failure naming the widget and the check that failed, and
// delivers nothing.
//
// Clicks go to the window at the widget's point, keys to the active window,
// both through the window system's queue, so Qt routes them as it routes a
// person's: a blocked window or a disabled control takes nothing.
//
//   person::type(form.EdtPath, "salida.csv");   // clicks the edit, then types
//   person::click(form.BitBtnAcepta);

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

class QAbstractItemView;
class QWidget;

namespace person
{

// Whether a person could act on `target` at `point` (in the target's
// coordinates; its centre when absent). Adds the failure when not.
bool reachable(const QWidget *target, std::optional<QPoint> point = std::nullopt);

// Shows a window, brings it to the front and waits until it is the active
// window, as a person sees a window that has just opened.
bool showActive(QWidget *window);

// Left click (or double click) at the target's centre or at `point`.
bool click(QWidget *target, std::optional<QPoint> point = std::nullopt);
bool doubleClick(QWidget *target, std::optional<QPoint> point = std::nullopt);

// Left click (or double click) on the middle of a cell that is in view.
bool clickCell(QAbstractItemView *view, int row, int column);
bool doubleClickCell(QAbstractItemView *view, int row, int column);

// Moves the keyboard focus to `target` with Tab (Shift+Tab when `backwards`),
// as a person does where a click would do something else (a combo box's
// click opens its list).
bool tabTo(QWidget *target, bool backwards = false);

// A key press and release with the keyboard focus on `target`: when the
// target does not have the focus, a click on it gives it first.
bool press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types `text` one key at a time into `target` after a click on it.
bool type(QWidget *target, const QString &text);

// Types `text` where the keyboard focus is, without a click first: in the
// editor a key has just opened, or in a control reached by Tab.
bool typeHere(QWidget *target, const QString &text);

// Replaces an edit's text: click, select all (Ctrl+A), Delete, then type.
bool retype(QWidget *edit, const QString &text);

} // namespace person
