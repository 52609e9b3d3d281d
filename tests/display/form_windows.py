"""Every window a person can open from the export form, on a real display.

The same setting as the export job (real server, real menu host on Xvfb with
openbox, the accessibility tree, real X input). Each window must open
enabled, active and on top, take a click or a key, hand back what was chosen
in it and close again: the calendar, the about box, the linked libraries,
the parameter flags, the save dialog (from "..." and from the menu) and the
error box of an accept without a path. A picture of each window is saved.

Run by run.sh; exit status 0 when every step passed.
"""

import datetime
import os
import re
import sqlite3
import sys

import export_form
from export_form import COMPANY, CONFIRMATION, FORM_TITLE, Job, StepFailed, check

CALENDAR_TITLE = "Lurien Calendario"
ABOUT_TITLE = "Acerca de LURIEN HCM"
LIBRARIES_TITLE = "Librerías Vinculadas"
FLAGS_TITLE = "Vaneflags asociados al proceso"
SAVE_TITLE = "LurieN - Exportar "
BLANK_PATH_MESSAGE = "Por favor asigne una ruta del archivo a generar"
OVERALL_SECONDS = 300


class WindowsJob(Job):
    def run(self):
        self.start_everything()
        self.open_form()
        self.calendar()
        self.about_box()
        self.linked_libraries()
        self.parameter_flags()
        self.save_dialog()
        self.save_dialog_of_the_menu()
        self.blank_path()
        self.menu_alive()

    # --- helpers ----------------------------------------------------------

    def opened(self, title, step):
        """The window `title` once it is showing in front, pictured."""
        s, at = self.screen, self.pyatspi
        window = s.window(at.ROLE_DIALOG, title)
        s.in_front(window, f"the window {title!r}")
        s.shot(step)
        return window

    def from_menu(self, menu, item):
        s, at = self.screen, self.pyatspi
        s.click(s.find(self.frame, at.ROLE_MENU_ITEM, menu), f"the menu \"{menu}\"")
        s.click(s.find(self.frame, at.ROLE_MENU_ITEM, item, timeout=10), f"the menu item \"{item}\"")

    def close_with_escape(self, window, title):
        s, at = self.screen, self.pyatspi
        s.key_in(window, "Escape", what=f"the window {title!r}")
        s.window_gone(window)
        s.in_front(self.frame, "the menu host after closing " + repr(title))

    def button(self, window, name):
        return self.screen.find(window, self.pyatspi.ROLE_PUSH_BUTTON, name)

    def value_beside(self, window, caption):
        """The label on the line of the label `caption`, to its right."""
        s, at = self.screen, self.pyatspi
        from screen import extents
        box = extents(s.find(window, at.ROLE_LABEL, caption))
        middle = box.y + box.height / 2

        def beside(node):
            other = extents(node)
            return other.x > box.x + box.width - 1 and abs(other.y + other.height / 2 - middle) < 3

        return s.find(window, at.ROLE_LABEL, match=beside, what=f"the value of {caption!r}").name

    @staticmethod
    def cell_texts(grid):
        table = grid.queryTable()
        return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
                for r in range(table.nRows)]

    def moves_down_by_key(self, window, grid, what):
        """A click on the grid's first row, then Down: the second row is the
        one selected."""
        s = self.screen
        table = grid.queryTable()
        check(table.nRows >= 2, f"{what} lists {table.nRows} rows")
        s.click(table.getAccessibleAt(0, 0), f"the first row of {what}")
        s.key_in(window, "Down", what=what)
        check(grid.queryTable().isRowSelected(1),
              f"Down in {what} did not move to the second row")

    # --- the calendar -----------------------------------------------------

    def calendar(self):
        """A day clicked and accepted, a day chosen by keys, and two picks
        left without accepting (its "X" and Escape), which keep the date."""
        s, at = self.screen, self.pyatspi
        from screen import text_of
        picker = s.find(self.frame, at.ROLE_PUSH_BUTTON,
                        match=lambda node: node.description == "Calendario",
                        what="the calendar button beside the date")
        shown = datetime.datetime.strptime(text_of(self.date_edit), "%d/%m/%Y").date()

        s.click(picker, "the calendar button")
        window = self.opened(CALENDAR_TITLE, "calendario")
        month = self.month_table(window)
        s.click(self.day_cell(month, 15), "the day 15")
        s.shot("calendario_dia_15")
        s.click(self.button(window, "Aceptar"), "the calendar's \"Aceptar\"")
        s.window_gone(window)
        picked = shown.replace(day=15).strftime("%d/%m/%Y")
        check(text_of(self.date_edit) == picked,
              f"the date field reads {text_of(self.date_edit)!r} after picking {picked!r}")

        s.click(picker, "the calendar button")
        window = self.opened(CALENDAR_TITLE, "calendario_teclas")
        s.key_in(window, "Right", "Return", what="the calendar")
        s.window_gone(window)
        picked = shown.replace(day=16).strftime("%d/%m/%Y")
        check(text_of(self.date_edit) == picked,
              f"the date field reads {text_of(self.date_edit)!r} after Right and Return; "
              f"expected {picked!r}")

        for leave in ("X", "Escape"):
            s.click(picker, "the calendar button")
            window = s.window(at.ROLE_DIALOG, CALENDAR_TITLE)
            s.in_front(window, f"the calendar (left by {leave})")
            s.key_in(window, "Left", what="the calendar")
            if leave == "X":
                s.click(self.button(window, "X"), "the calendar's \"X\"")
            else:
                s.key_in(window, "Escape", what="the calendar")
            s.window_gone(window)
            check(text_of(self.date_edit) == picked,
                  f"leaving the calendar by {leave} changed the date to "
                  f"{text_of(self.date_edit)!r}")
        s.in_front(self.frame, "the menu host after the calendar")
        s.shot("fecha_del_calendario")

    def month_table(self, window):
        """The table of days: the calendar is a table too, holding its
        navigation band and the month."""
        s, at = self.screen, self.pyatspi
        from screen import children
        calendar = s.find(window, at.ROLE_TABLE, what="the calendar")
        for child in children(calendar):
            if child is not None and child.getRole() == at.ROLE_TABLE:
                return child
        raise StepFailed("the calendar holds no table of days")

    def day_cell(self, month, day):
        """The cell of `day` in the month shown (the other months' days are
        below 15 at the top and above 20 at the bottom)."""
        table = month.queryTable()
        for row in range(table.nRows):
            for column in range(table.nColumns):
                cell = table.getAccessibleAt(row, column)
                if cell is not None and cell.name == str(day):
                    return cell
        raise StepFailed(f"the calendar shows no day {day}: {self.cell_texts(month)}")

    # --- information dialogs ----------------------------------------------

    def about_box(self):
        s, at = self.screen, self.pyatspi
        logo = s.find(self.frame, at.ROLE_IMAGE, what="the logo")
        s.click(logo, "the logo")
        window = self.opened(ABOUT_TITLE, "acerca_de")
        for caption, expected in (("Título:", FORM_TITLE), ("Nombre del Archivo:", "ZOrvalt")):
            shown = self.value_beside(window, caption)
            check(shown == expected, f"the about box shows {shown!r} for {caption!r}")
        check(re.fullmatch(r"[\d.,]+ MB libres", self.value_beside(window, "Memoria:")),
              "the about box's free space reads " + repr(self.value_beside(window, "Memoria:")))
        self.close_with_escape(window, ABOUT_TITLE)

        s.click(logo, "the logo")
        window = self.opened(ABOUT_TITLE, "acerca_de_otra_vez")
        s.click(self.button(window, "Cerrar"), "the about box's \"Cerrar\"")
        s.window_gone(window)
        s.in_front(self.frame, "the menu host after the about box")

    def linked_libraries(self):
        s, at = self.screen, self.pyatspi
        self.from_menu("Parámetros", LIBRARIES_TITLE)
        window = self.opened(LIBRARIES_TITLE, "librerias_vinculadas")
        grid = s.find(window, at.ROLE_TABLE, what="the list of libraries")
        rows = self.cell_texts(grid)
        module = [row for row in rows if row[0] == "libZOrvalt.so"]
        check(module and module[0][1].strip() and module[0][2].strip(),
              f"the linked libraries list no folder and version of libZOrvalt.so: {rows}")
        self.moves_down_by_key(window, grid, "the list of libraries")
        self.close_with_escape(window, LIBRARIES_TITLE)

    def parameter_flags(self):
        s, at = self.screen, self.pyatspi
        self.from_menu("Parámetros", "VaneFlags")
        window = self.opened(FLAGS_TITLE, "vaneflags")
        grid = s.find(window, at.ROLE_TABLE, what="the list of flags")
        shown = sorted(tuple(cell.strip() for cell in row) for row in self.cell_texts(grid))
        expected = self.flags_in_database()
        check(shown == expected, f"the flags dialog lists {shown}; the database holds {expected}")
        self.moves_down_by_key(window, grid, "the list of flags")
        self.close_with_escape(window, FLAGS_TITLE)

    def flags_in_database(self):
        """Code, description and value of the program's flags for the
        company and its country, or for every company or country."""
        with sqlite3.connect(f"file:{self.database}?mode=ro", uri=True) as db:
            country = db.execute("SELECT PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?",
                                 (int(COMPANY),)).fetchone()
            rows = db.execute(
                "SELECT TRIM(COD_VARI), TRIM(DES_VARI), TRIM(VAL_VARI) FROM GN_VANEF "
                "WHERE EMP_VARI IN (0, ?) AND PAI_VARI IN (0, ?) AND TRIM(COD_VARI) IN "
                "(SELECT UPPER(TRIM(COD_VARI)) FROM GN_DVANE "
                " WHERE UPPER(TRIM(COD_PROG)) = 'ZORVALT')",
                (int(COMPANY), country[0] if country else 1)).fetchall()
        return sorted(rows)

    # --- the save dialog --------------------------------------------------

    def save_dialog(self):
        """A name typed into the dialog of "..." lands in the path field
        with the dialog's folder; "Cancelar" leaves the field alone."""
        s, at = self.screen, self.pyatspi
        from screen import text_of
        path = s.find(self.frame, at.ROLE_TEXT, "Ruta del Arhivo")
        dots = s.find(self.frame, at.ROLE_PUSH_BUTTON, "...")

        s.click(dots, "\"...\"")
        window = self.opened(SAVE_TITLE, "guardar_como")
        folder = s.find(window, at.ROLE_COMBO_BOX, match=lambda node: node.name.startswith("/"),
                        what="the dialog's folder").name
        name = s.find(window, at.ROLE_TEXT, "Nombre de fichero:")
        s.type_into(name, "ventanas.csv", "the file name")
        s.shot("guardar_como_nombre")
        s.click(self.button(window, "Guardar"), "the dialog's \"Guardar\"")
        s.window_gone(window)
        chosen = os.path.join(folder, "ventanas.csv")
        check(text_of(path) == chosen, f"the path field reads {text_of(path)!r}, not {chosen!r}")

        s.click(dots, "\"...\"")
        window = s.window(at.ROLE_DIALOG, SAVE_TITLE)
        s.in_front(window, "the save dialog")
        s.click(self.button(window, "Cancelar"), "the dialog's \"Cancelar\"")
        s.window_gone(window)
        check(text_of(path) == chosen, f"\"Cancelar\" changed the path to {text_of(path)!r}")
        s.in_front(self.frame, "the menu host after the save dialog")

    def save_dialog_of_the_menu(self):
        """"Exportar Datos", "Texto": the same dialog, on text files; left
        by Escape."""
        s, at = self.screen, self.pyatspi
        self.from_menu("Exportar Datos", "Texto")
        window = self.opened(SAVE_TITLE, "exportar_texto")
        s.find(window, at.ROLE_COMBO_BOX, "Texto (*.txt)", what="the filter \"Texto (*.txt)\"")
        self.close_with_escape(window, SAVE_TITLE)

    # --- the error box ----------------------------------------------------

    def blank_path(self):
        """"Aceptar" with only blanks as the path: after "Sí" the error box
        says so; its button closes it and the form is usable again."""
        s, at = self.screen, self.pyatspi
        from screen import text_of, top_window
        path = s.find(self.frame, at.ROLE_TEXT, "Ruta del Arhivo")
        s.type_into(path, "   ", "the path")
        s.click(self.button(self.frame, "Aceptar"), "the form's \"Aceptar\"")
        question = s.find(s.windows, at.ROLE_LABEL, CONFIRMATION, what="the confirmation")
        box = top_window(question)
        s.in_front(box, "the confirmation")
        s.click(s.find(box, at.ROLE_PUSH_BUTTON, re.compile(r"^&?Sí$"), what="\"Sí\""), "\"Sí\"")
        s.window_gone(box)

        message = s.find(s.windows, at.ROLE_LABEL, BLANK_PATH_MESSAGE, what="the blank path error")
        box = top_window(message)
        s.in_front(box, "the blank path error")
        s.shot("error_ruta_vacia")
        buttons = s.find_all(box, at.ROLE_PUSH_BUTTON)
        check(buttons, "the error box has no button")
        names = [button.name.replace("&", "") for button in buttons]
        check(all(name in ("Aceptar", "Cerrar", "Detalles") for name in names),
              f"the error box's buttons read {names}")
        s.click(buttons[0], f"the error box's \"{names[0]}\"")
        s.window_gone(box)
        s.in_front(self.frame, "the menu host after the error box")
        check(text_of(path) == "   ", f"the error changed the path to {text_of(path)!r}")


if __name__ == "__main__":
    sys.exit(export_form.main(WindowsJob, OVERALL_SECONDS))
