"""The export form as a person works it on a real display.

The real application server on a scratch demo database, the real menu host
on Xvfb with openbox, widgets found through the accessibility tree and
input by real X events. The whole job: date, selection with a criterion
typed into the dialog's grid, separator, path, the run with its
confirmation, progress window and final message, the error report, the
summary and a note written and read again. The file the form writes must
be, byte for byte, the one lurien-export writes for the same inputs.

Run by run.sh; exit status 0 when every step passed.
"""

import argparse
import datetime
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

from processes import (Processes, run, start_application_server, start_session_bus,
                       start_x_server, wait_until)

USER = "DEMOC"
COMPANY = "1"
ACCOUNT = "510506"
MENU_TITLE = "Lurien - Menú"
QBE_TITLE = "LURIEN QBE - Query by Example Ver 19.0.2.1"
FORM_TITLE = "Exportación de movimientos"
PROGRESS_TITLE = "Información del Proceso"
CONFIRMATION = "¿Realmente desea iniciar el proceso?"
FINAL_MESSAGES = ("Proceso terminado con errores", "Proceso terminado exitosamente")
# Enough movement that the criterion leaves a few thousand rows: the run
# then lasts long enough for its progress window to reach the screen.
DEMO_ROWS = 400000
OVERALL_SECONDS = 540


class StepFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def first_of_month(months_back=0):
    today = datetime.date.today()
    month_index = today.year * 12 + today.month - 1 - months_back
    return datetime.date(month_index // 12, month_index % 12 + 1, 1)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--appserver", required=True)
    parser.add_argument("--menu", required=True)
    parser.add_argument("--export", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--rows", type=int, default=DEMO_ROWS)
    return parser.parse_args()


def end_on_signal(number, _frame):
    raise SystemExit(f"display test: ended by signal {number}")


def main(job_class=None, overall_seconds=OVERALL_SECONDS):
    """Runs `job_class` (a Job) with everything it needs started and ended
    around it; the exit status."""
    arguments = parse_arguments()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, end_on_signal)

    def out_of_time(_number, _frame):
        raise TimeoutError(f"display test: not done within {overall_seconds} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(overall_seconds)

    work = tempfile.mkdtemp(prefix="lurien-display-")
    processes = Processes(work)
    passed = False
    try:
        (job_class or Job)(arguments, work, processes).run()
        passed = True
    except Exception:  # noqa: BLE001 - reported with the programs' logs
        traceback.print_exc()
        for name in ("menu", "appserver", "openbox", "xvfb"):
            text = processes.log_text(name)
            if text.strip():
                print(f"--- {name} log (last lines) ---\n" + "\n".join(text.splitlines()[-40:]))
    finally:
        signal.alarm(0)
        processes.stop_all()
        shutil.rmtree(work, ignore_errors=True)
    print("display test: " + ("passed" if passed else "FAILED") +
          f"; screenshots in {arguments.screenshots}")
    return 0 if passed else 1


class Job:
    def __init__(self, arguments, work, processes):
        self.arguments = arguments
        self.work = work
        self.processes = processes
        self.password = "Pantalla-" + os.urandom(6).hex()
        self.database = os.path.join(work, "demo.sqlite")
        self.root = os.path.join(work, "Lurien")
        self.out = os.path.join(work, "forma.csv")
        self.date = first_of_month(1)

    # --- the setting ----------------------------------------------------

    def start_everything(self):
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "run")
        for folder in (home, runtime, os.path.join(self.root, "dozu", "nm", "wrk"),
                       os.path.join(self.root, "Version"), os.path.join(self.root, "Consultas")):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        display = start_x_server(self.processes)
        # Everything below sees only the scratch folders and this display.
        os.environ.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime,
                          XDG_CONFIG_HOME=os.path.join(home, ".config"))
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.processes)
        self.processes.start("openbox", ["openbox", "--sm-disable"])
        # Asking for the accessibility bus starts it on the session bus.
        wait_until(self.accessibility_bus_answers, 30, "the accessibility bus")
        self.server = start_application_server(self.processes, self.arguments.appserver,
                                               self.database, self.password, self.arguments.rows)
        menu_env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_ACCESSIBILITY="1", LURIEN_ROOT=self.root,
                        LURIEN_REGISTRY_FILE=os.path.join(self.work, "registry.ini"))
        self.menu = self.processes.start(
            "menu",
            [self.arguments.menu, "--server", self.server, "--user", USER, "--password-stdin",
             "--company", COMPANY + "C", "--program", "ZOrvalt.dll"],
            env=menu_env, stdin_text=self.password + "\n")

        # The accessibility client reads DISPLAY and the session bus at import.
        from screen import Screen
        import pyatspi
        self.pyatspi = pyatspi
        self.screen = Screen(display, self.arguments.screenshots,
                             os.path.basename(self.arguments.menu))
        self.screen.forget_old_shots()

    @staticmethod
    def accessibility_bus_answers():
        status, _ = run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                         "/org/a11y/bus", "org.a11y.Bus.GetAddress"], timeout=10)
        return status == 0

    # --- the job --------------------------------------------------------

    def run(self):
        self.start_everything()
        self.open_form()
        self.type_date()
        rows = self.select_account()
        self.choose_separator_and_path()
        self.run_export()
        self.error_report()
        self.summary()
        self.history()
        self.notes()
        self.compare_with_batch(rows)

    def menu_alive(self):
        check(self.menu.poll() is None, f"lurien-menu ended (status {self.menu.poll()})")

    def open_form(self):
        s, at = self.screen, self.pyatspi
        self.frame = s.window(at.ROLE_FRAME, MENU_TITLE, timeout=60)
        self.selection = s.find(self.frame, at.ROLE_PUSH_BUTTON, "Selección", timeout=60)
        self.date_edit = s.find(self.frame, at.ROLE_TEXT, "Fecha de Proceso")
        self.menu_alive()
        s.shot("inicio")
        from screen import text_of
        proposed = first_of_month().strftime("%d/%m/%Y")
        check(text_of(self.date_edit) == proposed,
              f"the form proposes {text_of(self.date_edit)!r} as the date, not {proposed!r}")

    def type_date(self):
        from screen import text_of
        typed = self.date.strftime("%d/%m/%Y")
        self.screen.type_into(self.date_edit, typed, "the process date")
        check(text_of(self.date_edit) == typed,
              f"the date field reads {text_of(self.date_edit)!r} after typing {typed!r}")
        self.screen.shot("fecha")

    def select_account(self):
        s, at = self.screen, self.pyatspi
        s.click(self.selection, "\"Selección\"")
        dialog = s.window(at.ROLE_DIALOG, QBE_TITLE)
        s.shot("dialogo_seleccion")
        grid = s.find(dialog, at.ROLE_TABLE, what="the criteria grid")
        cell = self.criterion_cell(grid, "COD_CUEN")
        s.click(cell, "the \"EXPRESION QBE\" cell of COD_CUEN")
        s.reachable(cell, "the \"EXPRESION QBE\" cell of COD_CUEN")
        s.type_text(ACCOUNT)
        s.shot("criterio")
        s.click(s.find(dialog, at.ROLE_PUSH_BUTTON, "Aceptar"), "the dialog's \"Aceptar\"")
        s.window_gone(dialog, timeout=120)

        counter = s.find(self.frame, at.ROLE_PANEL, re.compile(r"^Nro\. Reg\(\d+\)$"),
                         what="the counter \"Nro. Reg(N)\"")
        rows = int(re.search(r"\d+", counter.name).group())
        expected = self.rows_in_database()
        check(rows == expected,
              f"the counter reads {counter.name!r}; the database holds {expected} rows of "
              f"account {ACCOUNT} on {self.date}")
        shown = self.grid_column(s.find(self.frame, at.ROLE_TABLE, what="the form's grid"),
                                 "Cuenta")
        check(shown and all(value.strip() == ACCOUNT for value in shown),
              f"the grid shows accounts {sorted(set(shown))[:5]} for the criterion {ACCOUNT}")
        s.shot("filas_seleccionadas")
        return rows

    def criterion_cell(self, grid, field):
        """The "EXPRESION QBE" cell of the row whose CAMPO is `field`; the
        grid's first row holds the column titles."""
        table = grid.queryTable()
        titles = [table.getAccessibleAt(0, c).name for c in range(table.nColumns)]
        check("EXPRESION QBE" in titles and "CAMPO" in titles,
              f"the criteria grid's titles are {titles}")
        entry, name = titles.index("EXPRESION QBE"), titles.index("CAMPO")
        for row in range(1, table.nRows):
            if table.getAccessibleAt(row, name).name == field:
                return table.getAccessibleAt(row, entry)
        raise StepFailed(f"the criteria grid has no row for {field}")

    @staticmethod
    def grid_column(grid, title):
        table = grid.queryTable()
        titles = [grid.getChildAtIndex(i).name for i in range(grid.childCount)
                  if grid.getChildAtIndex(i).getRoleName() == "table column header"]
        check(title in titles, f"the form's grid has the columns {titles}")
        column = titles.index(title)
        return [table.getAccessibleAt(r, column).name for r in range(table.nRows)]

    def rows_in_database(self):
        with sqlite3.connect(f"file:{self.database}?mode=ro", uri=True) as db:
            return db.execute(
                "SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = ? AND FEC_PROC = ? "
                "AND COD_CUEN = ?", (int(COMPANY), self.date.isoformat(), ACCOUNT)).fetchone()[0]

    def choose_separator_and_path(self):
        s, at = self.screen, self.pyatspi
        from screen import text_of
        combo = s.find(self.frame, at.ROLE_COMBO_BOX, "Coma(,)", what="the separator")
        s.click(combo, "the separator")
        s.click(s.find(combo, at.ROLE_LIST_ITEM, "Tabulador(Tab)"), "\"Tabulador(Tab)\"")
        s.find(self.frame, at.ROLE_COMBO_BOX, "Tabulador(Tab)", what="the separator \"Tabulador(Tab)\"")
        s.shot("separador")
        path = s.find(self.frame, at.ROLE_TEXT, "Ruta del Arhivo")
        s.type_into(path, self.out, "the path")
        check(text_of(path) == self.out, f"the path field reads {text_of(path)!r}")
        s.shot("ruta")

    def run_export(self):
        s, at = self.screen, self.pyatspi
        accept = s.find(self.frame, at.ROLE_PUSH_BUTTON, "Aceptar")
        s.click(accept, "the form's \"Aceptar\"")
        question = s.find(s.windows, at.ROLE_LABEL, CONFIRMATION, what="the confirmation")
        from screen import top_window
        box = top_window(question)
        yes = s.find(box, at.ROLE_PUSH_BUTTON, re.compile(r"^(&?Sí|&?Yes)$"), what="\"Sí\"")
        s.shot("confirmacion")

        seen = s.watch_window_titles()
        s.point_at(yes, "\"Sí\"")
        pictured = self.photograph_progress()
        final = s.find(s.windows, at.ROLE_LABEL, re.compile("^(" + "|".join(FINAL_MESSAGES) + ")$"),
                       what="the final message", timeout=180)
        titles = s.stop_watching(seen)
        check(PROGRESS_TITLE in titles,
              f"no window \"{PROGRESS_TITLE}\" was shown during the run (windows: {sorted(titles)})")
        self.final_message = final.name
        if not pictured:
            print(f"note: the run ended before \"{PROGRESS_TITLE}\" could be photographed")
        s.shot("mensaje_final")
        box = top_window(final)
        s.click(s.find(box, at.ROLE_PUSH_BUTTON, "Aceptar"), "the final message's \"Aceptar\"")
        s.window_gone(box)
        s.find(self.frame, at.ROLE_PANEL, "Nro. Reg(0)", what="the counter back at \"Nro. Reg(0)\"")
        self.menu_alive()

    def photograph_progress(self):
        """Clicks the pointer's button and photographs the progress window.

        The run goes through its thousands of rows in a few milliseconds,
        before the window manager has even mapped the window. So, as on a
        slow machine, the menu runs only in short slices (SIGSTOP, SIGCONT)
        while the X server is asked between slices whether the window is on
        the screen. A mapped window paints a few slices later: it is taken
        every few slices while it stays, the last picture standing.
        """
        part = os.path.join(self.work, ".forma.csv.part")
        click = self.screen.start_click()
        deadline = time.monotonic() + 60
        slices_shown = 0
        pictures = 0
        try:
            while time.monotonic() < deadline:
                os.kill(self.menu.pid, signal.SIGSTOP)
                try:
                    if os.path.exists(self.out) and not os.path.exists(part):
                        break  # the run has ended
                    slices_shown = slices_shown + 1 if self.progress_mapped() else 0
                    if slices_shown and slices_shown % 8 == 0:
                        self.screen.shot("progreso", again=pictures > 0)
                        pictures += 1
                finally:
                    os.kill(self.menu.pid, signal.SIGCONT)
                time.sleep(0.0002)
        finally:
            click.wait(timeout=30)
        return pictures > 0

    def progress_mapped(self):
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Informaci.+n del Proceso$"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return found.returncode == 0 and found.stdout.strip() != b""

    def preview(self, button_name, title, step):
        s, at = self.screen, self.pyatspi
        button = s.find(self.frame, at.ROLE_PUSH_BUTTON, button_name)
        s.click(button, f"\"{button_name}\"")
        window = s.window(at.ROLE_DIALOG, title, timeout=60)
        pages = s.find(window, at.ROLE_LABEL, re.compile(r"^Página \d+ de \d+$"),
                       what=f"the page counter of {title!r}")
        check(not pages.name.startswith("Página 0"), f"{title!r} shows {pages.name!r}")
        s.shot(step)
        s.click(s.find(window, at.ROLE_PUSH_BUTTON, "Cerrar"), f"\"Cerrar\" of {title!r}")
        s.window_gone(window)

    def error_report(self):
        if self.final_message == FINAL_MESSAGES[0]:
            self.preview("Errores", "Reporte Errores", "reporte_errores")

    def summary(self):
        self.preview("Resumen", re.compile(r"^Resumen"), "resumen")

    def history(self):
        self.preview("Historial", re.compile(r"^Historial"), "historial")

    def notes(self):
        s, at = self.screen, self.pyatspi
        from screen import text_of
        button = s.find(self.frame, at.ROLE_PUSH_BUTTON,
                        match=lambda node: (node.description or "").startswith("Notas"),
                        what="the notes button")
        subject = "Nota de prueba en pantalla " + time.strftime("%H%M%S")

        s.click(button, "the notes button")
        window = s.window(at.ROLE_DIALOG, FORM_TITLE)
        s.shot("notas")
        s.click(self.navigator(window, "Insertar"), "the notes' \"Insertar\"")
        s.type_into(self.subject_edit(window), subject, "\"Tema\"")
        save = self.navigator(window, "Aplicar")
        s.click(save, "the notes' \"Aplicar\"")
        wait_until(lambda: not s.is_enabled(save), 30, "the note saved (\"Aplicar\" disabled)")
        s.shot("nota_guardada")
        s.key_in(window, "Escape", what="the notes window")
        s.window_gone(window)

        s.click(button, "the notes button")
        window = s.window(at.ROLE_DIALOG, FORM_TITLE)
        last = self.navigator(window, "Último Registro")
        if s.is_enabled(last):
            s.click(last, "the notes' \"Último Registro\"")
        shown = text_of(self.subject_edit(window))
        s.shot("nota_releida")
        check(shown == subject, f"the notes window shows {shown!r}, not the note {subject!r}")
        s.key_in(window, "Escape", what="the notes window")
        s.window_gone(window)

    def navigator(self, window, hint):
        return self.screen.find(window, self.pyatspi.ROLE_PUSH_BUTTON,
                                match=lambda node: node.description == hint,
                                what=f"the notes' \"{hint}\"")

    def subject_edit(self, window):
        """The edit on the line of the label "Tema", to its right."""
        s, at = self.screen, self.pyatspi
        from screen import extents
        label = extents(s.find(window, at.ROLE_LABEL, "Tema"))
        middle = label.y + label.height / 2

        def beside(node):
            box = extents(node)
            return box.x > label.x and abs(box.y + box.height / 2 - middle) < box.height / 2

        return s.find(window, at.ROLE_TEXT, match=beside, what="the edit of \"Tema\"")

    def compare_with_batch(self, rows):
        batch = os.path.join(self.work, "lote.csv")
        status, output = run(
            [self.arguments.export, "--server", self.server, "--user", USER, "--password-stdin",
             "--company", COMPANY, "--date", self.date.isoformat(), "--out", batch,
             "--separator", "tab", "--where", f"AND COD_CUEN = '{ACCOUNT}'", "--quiet",
             # the form has just exported the date
             "--again"],
            timeout=180, stdin_text=self.password + "\n")
        check(status in (0, 1), f"lurien-export failed ({status}):\n{output}")
        with open(self.out, "rb") as form_file, open(batch, "rb") as batch_file:
            form, batch_bytes = form_file.read(), batch_file.read()
        check(b"\t" in form and b"#9" not in form, "the form's file is not tab-separated")
        if form != batch_bytes:
            lines = zip(form.splitlines(), batch_bytes.splitlines())
            first = next((i for i, (a, b) in enumerate(lines) if a != b), None)
            raise StepFailed(
                f"the form's file ({len(form)} bytes) differs from lurien-export's "
                f"({len(batch_bytes)} bytes), first at line {first}")
        check(len(form.splitlines()) <= rows, "the file holds more lines than rows selected")


if __name__ == "__main__":
    sys.exit(main())
