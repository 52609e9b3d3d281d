/*
 * Drives widgets the way a person at the screen could, and reports a test failure when a person
 * could not do it. Each action first passes through reachable, which checks visibility, the window
 * taking input and whether something covers the point. Events are then sent to the native window
 * and not to the widget, so Qt's own routing decides who receives them. A refused step returns
 * false, which lets actions be chained with && and stop at the first one that fails.
 */
#include "PersonInput.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace person
{

namespace
{

// Prefers the object name and falls back on the class name; null is accepted so that a missing
// widget can be reported too.
std::string describe(const QWidget *widget)
{
    if (!widget)
        return "(none)";
    const QString name = widget->objectName();
    return (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name)
        .toStdString();
}

// Records the failure without ending the test and returns false, so that callers can report and
// leave in one statement.
bool refuse(const QWidget *target, const std::string &reason)
{
    ADD_FAILURE() << "a person cannot reach " << describe(target) << ": " << reason;
    return false;
}

// A widget counts as inside itself. Qt's isAncestorOf looks only within one window, so a dialog is
// not inside the form that owns it.
bool inside(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// Focus on a child counts as well, such as an editor opened inside a view.
bool hasFocus(const QWidget *target)
{
    return inside(QApplication::focusWidget(), target);
}

// The window that takes a person's input now: an open popup, else the
// active modal window, else the active window.
const QWidget *windowTakingInput()
{
    if (const QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (const QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Null until the window has been created on the screen, which reachable checks before any event is
// sent.
QWindow *handleOf(const QWidget *target)
{
    return target->window()->windowHandle();
}

// The point is in the target's own coordinates and defaults to its centre. For a 100 by 30 widget
// at (10, 20) in its window, the centre (49, 14) becomes (59, 34).
QPoint inWindow(const QWidget *target, std::optional<QPoint> point)
{
    return target->mapTo(target->window(), point.value_or(target->rect().center()));
}

// Gives the centre in viewport coordinates, so callers must click the viewport and not the view. A
// missing cell or one scrolled out of sight is reported here, and callers need not report it
// again.
std::optional<QPoint> cellCentre(QAbstractItemView *view, int row, int column)
{
    const QModelIndex index = view->model() ? view->model()->index(row, column) : QModelIndex();
    const QRect cell = view->visualRect(index);
    if (!index.isValid() || !view->viewport()->rect().contains(cell.center())) {
        refuse(view, "the cell " + std::to_string(row) + "," + std::to_string(column) +
                         " is not in view");
        return std::nullopt;
    }
    return cell.center();
}

void sendKey(QWidget *target, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QTest::sendKeyEvent(QTest::Click, handleOf(target), key, text, modifiers);
}

// Both "a" and "A" give Key_A; the case travels in the text sent with the key, not in the
// modifiers.
Qt::Key keyOf(QChar character)
{
    if (character == u'\n')
        return Qt::Key_Return;
    if (character == u'\t')
        return Qt::Key_Tab;
    // Qt's key codes of printable Latin-1 characters are their upper-case code points.
    return Qt::Key(character.toUpper().unicode());
}

// A window manager gives the focus to the window left on the screen when
// the active one goes away; the offscreen screen has none, so with no window
// active and a single one shown, that one is made active here.
void focusTheWindowLeft()
{
    if (QApplication::activeWindow())
        return;
    QWidget *left = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip)
            continue;
        // With two candidates there is no telling which one would get the focus, so none is
        // activated.
        if (left)
            return;
        left = window;
    }
    if (!left)
        return;
    left->activateWindow();
    // Only a warning, because reachable goes on to report that no window is active.
    if (!QTest::qWaitForWindowActive(left, 1000))
        qWarning("the window left on the screen did not become active");
}

} // namespace

// The checks run in order and the first that fails gives the reason. Later ones rely on earlier
// ones: the position is worked out only once the widget is known to exist, have a size and belong
// to a shown window.
bool reachable(const QWidget *target, std::optional<QPoint> point)
{
    if (!target)
        return refuse(target, "there is no such widget");
    // Must come before the active window is looked up, since it may change which one that is.
    focusTheWindowLeft();
    if (!target->isVisible())
        return refuse(target, "it is not visible");
    if (target->width() <= 0 || target->height() <= 0)
        return refuse(target, "it has no size");
    if (!target->isEnabled())
        return refuse(target, "it is disabled");
    const QWidget *taking = windowTakingInput();
    if (!taking)
        return refuse(target, "no window is active");
    if (!inside(target, taking))
        return refuse(target, "its window " + describe(target->window()) +
                                  " is not the window taking input (" + describe(taking) + ")");
    if (!handleOf(target))
        return refuse(target, "its window has not been shown on the screen");
    const QWidget *top = target->window();
    const QPoint at = inWindow(target, point);
    if (!top->rect().contains(at))
        return refuse(target, "the point acted on lies outside its window");
    const QWidget *hit = top->childAt(at);
    // childAt gives null where no child lies, and there the window itself takes the click.
    if (!hit)
        hit = top;
    // The widget hit may be a child of the target, such as the viewport of a view, and that still
    // counts as reaching it.
    if (!inside(hit, target))
        return refuse(target, "it is covered by " + describe(hit));
    return true;
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window))
        return true;
    ADD_FAILURE() << "the window " << describe(window) << " did not become active";
    return false;
}

bool click(QWidget *target, std::optional<QPoint> point)
{
    if (!reachable(target, point))
        return false;
    QTest::mouseClick(handleOf(target), Qt::LeftButton, Qt::NoModifier, inWindow(target, point));
    return true;
}

bool doubleClick(QWidget *target, std::optional<QPoint> point)
{
    if (!reachable(target, point))
        return false;
    QTest::mouseDClick(handleOf(target), Qt::LeftButton, Qt::NoModifier, inWindow(target, point));
    return true;
}

bool clickCell(QAbstractItemView *view, int row, int column)
{
    const std::optional<QPoint> centre = cellCentre(view, row, column);
    if (!centre || !click(view->viewport(), centre))
        return false;
    // A person's next key comes later than the double-click time: a view
    // opens the editor of a cell clicked a second time only once that time
    // has passed, and takes no typing for the cell before.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    return true;
}

bool doubleClickCell(QAbstractItemView *view, int row, int column)
{
    // Unlike clickCell, this does not wait afterwards.
    const std::optional<QPoint> centre = cellCentre(view, row, column);
    return centre && doubleClick(view->viewport(), centre);
}

bool tabTo(QWidget *target, bool backwards)
{
    if (!reachable(target))
        return false;
    // Tab stops are few on any one window: a round through all of them ends
    // back where it started.
    const QWidget *start = QApplication::focusWidget();
    // A target that already has the focus needs no key at all. The limit of 200 stops a round that
    // never comes back to its start, for instance when the focus began outside the cycle.
    for (int presses = 0; presses < 200 && !hasFocus(target); ++presses) {
        sendKey(target, backwards ? Qt::Key_Backtab : Qt::Key_Tab, {},
                backwards ? Qt::ShiftModifier : Qt::NoModifier);
        if (QApplication::focusWidget() == start)
            break;
    }
    if (!hasFocus(target))
        return refuse(target, "Tab does not reach it");
    return true;
}

bool press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!reachable(target))
        return false;
    // The click happens only when the focus is elsewhere, so a selection or cursor position in a
    // focused field is kept between keys.
    if (!hasFocus(target) && !click(target))
        return false;
    if (!hasFocus(target))
        return refuse(target, "it does not take the keyboard focus");
    // Keys without a character are sent with empty text.
    sendKey(target, key,
            QTest::keyToAscii(key) ? QString(QChar(QTest::keyToAscii(key))) : QString(), modifiers);
    return true;
}

bool type(QWidget *target, const QString &text)
{
    return click(target) && typeHere(target, text);
}

// Types without clicking first, so the cursor and selection stay as they are. The focus is checked
// before each character because a key such as Tab may move it; the characters sent until then
// remain typed.
bool typeHere(QWidget *target, const QString &text)
{
    if (!reachable(target))
        return false;
    for (const QChar character : text) {
        if (!hasFocus(target))
            return refuse(target, "it does not have the keyboard focus");
        sendKey(target, keyOf(character), QString(character), Qt::NoModifier);
    }
    return true;
}

// Replaces the whole content by selecting all and deleting before it types. It ends with typeHere
// and not type, as no second click is needed.
bool retype(QWidget *edit, const QString &text)
{
    return click(edit) && press(edit, Qt::Key_A, Qt::ControlModifier) &&
           press(edit, Qt::Key_Delete) && typeHere(edit, text);
}

} // namespace person
