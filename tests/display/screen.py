"""A person at the screen: widgets found in the accessibility tree (AT-SPI)
the way assistive technology finds them, input by real X events (xdotool),
and a picture of the screen per step.

Before any click or key the target must be sensitive, enabled and showing,
in a window that is the active one; otherwise `Unreachable` names it.
"""

import os
import re
import subprocess
import time

import pyatspi
from gi.repository import Atspi, GLib

from processes import wait_until


_WINDOW_EVENTS = ("window:activate", "object:state-changed:showing")


class Unreachable(AssertionError):
    """A control a person could not use at that moment."""


def describe(node):
    try:
        return f"{node.getRoleName()} \"{node.name}\""
    except Exception:  # noqa: BLE001 - a node gone while being described
        return "a control that went away"


def fresh(node):
    """The node's states and name as they are now, not as cached."""
    try:
        node.clearCache()
    except Exception:  # noqa: BLE001
        pass
    return node


def states(node):
    return fresh(node).getState()


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # noqa: BLE001 - a window closing while it is read
        return []


def text_of(node):
    """The text an edit or label shows."""
    try:
        text = fresh(node).queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        return node.name


def extents(node):
    return fresh(node).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def top_window(node):
    """The frame, dialog or window a control sits in."""
    current = node
    while current is not None:
        parent = current.parent
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            return current
        current = parent
    return node


class Screen:
    def __init__(self, display, screenshots, application_name, timeout=30):
        self.display = display
        self.screenshots = screenshots
        self.application_name = application_name
        self.timeout = timeout
        self.steps = 0
        self._env = dict(os.environ, DISPLAY=display)
        os.makedirs(screenshots, exist_ok=True)

    # --- the tree -------------------------------------------------------

    def application(self):
        def found():
            desktop = fresh(pyatspi.Registry.getDesktop(0))
            for app in children(desktop):
                if app is not None and app.name == self.application_name:
                    app.setCacheMask(Atspi.Cache.NONE)
                    return app
            return None

        return wait_until(found, self.timeout, f"the application {self.application_name}")

    def windows(self):
        """The application's top-level windows that are showing."""
        return [w for w in children(self.application())
                if w is not None and states(w).contains(pyatspi.STATE_SHOWING)]

    def find_all(self, where, role=None, name=None, match=None, showing=True):
        """Descendants of `where` (a node) by role and name (text or regex)."""
        found = []
        pending = [where]
        while pending:
            node = pending.pop(0)
            for child in children(node):
                if child is None:
                    continue
                if showing and not states(child).contains(pyatspi.STATE_SHOWING):
                    continue
                if _matches(child, role, name) and (match is None or match(child)):
                    found.append(child)
                # Table cells are many; a table's contents are read on purpose.
                if child.getRole() not in (pyatspi.ROLE_TABLE,):
                    pending.append(child)
        return found

    def find(self, where, role=None, name=None, match=None, what=None, timeout=None):
        """The first showing descendant that matches, waited for."""
        def first():
            roots = where() if callable(where) else [where]
            for root in roots:
                hits = self.find_all(root, role, name, match)
                if hits:
                    return hits[0]
            return None

        label = what or f"{Atspi.role_get_name(role) if role is not None else 'control'} {name!r}"
        return wait_until(first, timeout or self.timeout, label, interval=0.2)

    def window(self, role=None, name=None, timeout=None):
        """A showing top-level window of the application, waited for."""
        def showing():
            for w in self.windows():
                if _matches(w, role, name):
                    return w
            return None

        return wait_until(showing, timeout or self.timeout, f"the window {name!r}", interval=0.2)

    def window_gone(self, window, timeout=None):
        def gone():
            try:
                return not states(window).contains(pyatspi.STATE_SHOWING)
            except Exception:  # noqa: BLE001 - the window is destroyed
                return True

        wait_until(gone, timeout or self.timeout, f"the window {describe(window)} to close")

    # --- windows seen in passing ---------------------------------------

    def watch_window_titles(self):
        """Starts noting the titles of the windows the application shows or
        activates, including those gone again before anyone looks."""
        titles = set()

        def note(event):
            if isinstance(event.any_data, str) and event.type.startswith("window:"):
                titles.add(event.any_data)
            try:
                if event.source is not None and event.source.name:
                    titles.add(event.source.name)
            except Exception:  # noqa: BLE001 - the window is gone already
                pass

        for kind in _WINDOW_EVENTS:
            pyatspi.Registry.registerEventListener(note, kind)
        return titles, note

    def stop_watching(self, watch, settle=1.0):
        """The titles noted: the events still queued are taken in first."""
        titles, note = watch
        context = GLib.MainContext.default()
        deadline = time.monotonic() + settle
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)
        for kind in _WINDOW_EVENTS:
            pyatspi.Registry.deregisterEventListener(note, kind)
        return titles

    # --- reachability ---------------------------------------------------

    @staticmethod
    def is_enabled(node):
        now = states(node)
        return now.contains(pyatspi.STATE_ENABLED) and now.contains(pyatspi.STATE_SENSITIVE)

    def reachable(self, node, what=None):
        """Fails unless a person could act on `node` now; waits for the
        window to become active first (a window manager's focus is not
        instant)."""
        label = what or describe(node)
        now = states(node)
        missing = [name for name, state in (("sensitive", pyatspi.STATE_SENSITIVE),
                                           ("enabled", pyatspi.STATE_ENABLED),
                                           ("showing", pyatspi.STATE_SHOWING))
                   if not now.contains(state)]
        if missing:
            self.shot("unreachable")
            raise Unreachable(f"{label} is not {', '.join(missing)}: a person cannot use it")
        window = top_window(node)
        self._insist(lambda: states(window).contains(pyatspi.STATE_ACTIVE),
                     lambda: f"{label}: its window {describe(window)} is not the active window")

    def _insist(self, condition, failure):
        """Waits a while for `condition`; then a picture and `Unreachable`
        with the text `failure()` gives."""
        try:
            wait_until(condition, 10, "a window", interval=0.1)
        except TimeoutError:
            self.shot("unreachable")
            raise Unreachable(failure())

    def topmost_title(self):
        """The title of the window the window manager stacks over all the
        others it manages."""
        stacking = subprocess.run(
            ["xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING"], env=self._env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.decode()
        ids = re.findall(r"0x[0-9a-f]+", stacking)
        if not ids:
            return None
        name = subprocess.run(
            ["xdotool", "getwindowname", ids[-1]], env=self._env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout
        return name.decode(errors="replace").rstrip("\n")

    def in_front(self, window, what=None):
        """Fails unless `window` is enabled, the active window and stacked
        over every other window, as a window that has just opened must be."""
        label = what or describe(window)
        if not self.is_enabled(window):
            self.shot("unreachable")
            raise Unreachable(f"{label} opened disabled")
        self._insist(lambda: states(window).contains(pyatspi.STATE_ACTIVE),
                     lambda: f"{label} opened but is not the active window")
        self._insist(lambda: self.topmost_title() == window.name,
                     lambda: f"{label} opened under {self.topmost_title()!r}")

    # --- input ----------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self._env, check=True, timeout=30)

    def point_at(self, node, what=None):
        """Moves the pointer to the middle of `node`, checked reachable."""
        self.reachable(node, what)
        box = extents(node)
        if box.width <= 0 or box.height <= 0:
            raise Unreachable(f"{what or describe(node)} has no area on the screen")
        self.xdotool("mousemove", "--sync", str(box.x + box.width // 2),
                     str(box.y + box.height // 2))

    def click(self, node, what=None):
        """A left click in the middle of `node`, then a moment for the
        program to react."""
        self.point_at(node, what)
        self.xdotool("click", "1")
        time.sleep(0.2)

    def start_click(self):
        """A left click where the pointer is, without waiting for it."""
        return subprocess.Popen(["xdotool", "click", "1"], env=self._env)

    def type_into(self, node, text, what=None, replace=True):
        """Clicks into an edit, selects what it holds and types `text`."""
        self.click(node, what)
        wait_until(lambda: states(node).contains(pyatspi.STATE_FOCUSED), 10,
                   f"the focus in {what or describe(node)}")
        if replace:
            self.key("ctrl+a")
            self.key("BackSpace")
        self.type_text(text)

    def type_text(self, text):
        self.xdotool("type", "--delay", "30", "--", text)
        time.sleep(0.2)

    def key(self, *names):
        self.xdotool("key", "--delay", "60", *names)
        time.sleep(0.2)

    def key_in(self, node, *names, what=None):
        """Keys for the focused control `node`, checked reachable first."""
        self.reachable(node, what)
        self.key(*names)

    # --- pictures -------------------------------------------------------

    def forget_old_shots(self):
        """Removes the pictures an earlier run left in the folder."""
        for old in os.listdir(self.screenshots):
            if old.startswith("display_") and old.endswith(".png"):
                os.remove(os.path.join(self.screenshots, old))

    def shot(self, step, again=False):
        """The whole screen as display_NN_<step>.png; `again` takes the
        previous step's picture anew."""
        if not again:
            self.steps += 1
        name = f"display_{self.steps:02d}_{re.sub(r'[^a-z0-9]+', '_', step.lower()).strip('_')}.png"
        path = os.path.join(self.screenshots, name)
        subprocess.run(["import", "-window", "root", path], env=self._env, check=False,
                       timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


def _matches(node, role, name):
    try:
        if role is not None and node.getRole() != role:
            return False
        if name is None:
            return True
        actual = node.name or ""
        if isinstance(name, re.Pattern):
            return bool(name.search(actual))
        return actual.replace("&", "") == name
    except Exception:  # noqa: BLE001 - a node gone while being compared
        return False
