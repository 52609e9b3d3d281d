// The export form in the menu as a person works it from the keyboard and
// with a window of any size: Tab through every control (out of the grid
// too) with the focus always marked, the labels' shortcut letters, Enter for
// "Aceptar", the path button's dialog in the path's folder, a smallest
// window at which nothing is cut, and a refused start told once.

#include "../module/DialogScreenshot.h"
#include "MenuWindow.h"
#include "PersonInput.h"
#include "ScratchSuite.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "ui/DBGrid.h"
#include "ui/MessageScript.h"
#include "wire/RemoteHostLogin.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <memory>

// Works the export form inside a real menu against a test server. Each test calls open, which logs
// in, clicks BtnAbrir and keeps the program's window in m_form; those needing grid rows then call
// selectRows. Results are read from the focus, the messages recorded by m_script, grabbed pictures
// and widget geometry. Answers to modal windows must be queued before the key or click that shows
// them. PrintTo makes GoogleTest print a QString as quoted text, and stands outside the unnamed
// namespace because it is looked up in QString's own, the global one.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

// Compared whole by confirmations(), so it must match the form's question to the letter, or the
// count stays at 0.
const QString kConfirmation = QStringLiteral("¿Realmente desea iniciar el proceso?");

// The name of the control holding the focus: a grid's for its parts.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    // The focus lies on a widget inside the grid, whose own name would say nothing to a test.
    if (const ui::DBGrid *grid = ui::DBGrid::containing(focus))
        return grid->objectName();
    return focus->objectName();
}

// The controls of `form` that a person cannot see whole: part of them lies
// outside a widget around them (the form, a panel, the scroll box).
QStringList cutControls(const QWidget &form)
{
    QStringList cut;
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        // Hidden controls cannot be cut, and unnamed ones or Qt's own inner parts (qt_...) are not
        // controls a person would miss.
        if (!control->isVisible() || control->objectName().isEmpty() ||
            control->objectName().startsWith(u"qt_"))
            continue;
        // All rectangles are put in the form's coordinates, so that they can be intersected
        // whatever the nesting.
        const QRect whole(control->mapTo(&form, QPoint(0, 0)), control->size());
        QRect seen = whole;
        // Climbs from the parent up to the form itself, which still counts, and stops at the
        // form's parent. A control at x 90 and 20 wide in a panel 100 wide keeps 10 of its 20
        // pixels, so it is listed as cut.
        for (const QWidget *around = control->parentWidget();
             around && around != form.parentWidget(); around = around->parentWidget())
            seen &= QRect(around->mapTo(&form, QPoint(0, 0)), around->size());
        if (seen != whole)
            cut << control->objectName();
    }
    return cut;
}

// The pixels of two pictures of one size that differ clearly in colour.
int changedPixels(const QImage &first, const QImage &second)
{
    // Pictures of different sizes have no matching pixels, so the whole of the first counts as
    // changed: 100 x 20 gives 2000.
    if (first.size() != second.size())
        return first.width() * first.height();
    // One common format without transparency, so that only colour is compared.
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The differences of the three channels are summed and must exceed 96: a shift of 32
            // in each makes exactly 96 and does not count, 33 makes 99 and does. The comparison
            // adds 1 or 0.
            changed += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                           std::abs(qBlue(p) - qBlue(q)) >
                       96;
        }
    }
    return changed;
}

class MenuKeysTest : public testserver::EngineTest
{
protected:
    void TearDown() override
    {
        // There is no window when the login threw before it was made. Closing comes first, so the
        // program is unloaded while the message script and the scratch suite still exist.
        if (m_window)
            m_window->close();
        m_window.reset();
        // A refused start asks the event loop to quit: nothing else runs one.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
    }

    // Logged in as `user` as the menu logs in, the export opened in its frame.
    void open(const QString &user = QStringLiteral("DEMOC"))
    {
        host::MenuOptions options;
        options.server = server().computerName();
        options.companyAndType = QStringLiteral("1C");
        // The login is a real one, so `user` must already exist on the test server with the demo
        // password.
        m_window = std::make_unique<host::MenuWindow>(
            options, wire::remoteHostLogin(options.server, user, testserver::demoPassword));
        person::showActive(m_window.get());
        person::click(m_window->findChild<QPushButton *>(QStringLiteral("BtnAbrir")));
        m_form = m_window->programFrame()->programWindow();
        ASSERT_NE(m_form, nullptr);
    }

    // Looks only below the program's form, so the menu's own widgets are not found. A wrong name
    // or a wrong type both record a failure and return null, which the caller still has to
    // survive.
    template <typename Widget = QWidget> Widget *control(const QString &name) const
    {
        auto *widget = m_form->findChild<Widget *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    ui::DBGrid *grid() const { return control<ui::DBGrid>(QStringLiteral("DBGrdDatos")); }

    // "Selección" with the dialog accepted as it opens: the date's rows.
    void selectRows()
    {
        // Queued before the click, because the dialog is modal and the click does not return until
        // it is closed. Return in Edit1 accepts the dialog, and its result is handed back as the
        // answer.
        m_script.answerModal([](QDialog &dialog) {
            person::press(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
            return dialog.result();
        });
        person::click(control<QAbstractButton>(QStringLiteral("ZSDBQbe1")));
        // The 50 in the title shows that the rows have arrived. A mismatch ends this helper, not
        // the test that called it.
        ASSERT_EQ(control<QGroupBox>(QStringLiteral("GrbDatos"))->title(),
                  QStringLiteral("Nro. Reg(50)"));
    }

    void tab(bool backwards = false)
    {
        // The key goes to whatever has the focus at that moment, so repeated calls walk on. Qt
        // reports Shift+Tab as Key_Backtab with the Shift modifier, and both are sent.
        person::press(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }

    // Counts since the start of the test, so callers take the number before an action and compare
    // it with the one after.
    int confirmations() const
    {
        int count = 0;
        for (const ui::ShownMessage &shown : m_script.messages())
            count += shown.text == kConfirmation;
        return count;
    }

    // Members are destroyed in reverse order, so the suite's folder outlasts the script and the
    // window.
    ScratchSuite m_suite;
    ui::MessageScript m_script;
    std::unique_ptr<host::MenuWindow> m_window;
    // Belongs to the frame and is valid only while the program is loaded; null until open() has
    // run.
    QWidget *m_form = nullptr;
};

TEST_P(MenuKeysTest, TabMovesAlongTheGridsRowAndThenOnOutOfTheGrid)
{
    open();
    selectRows();
    QTableView *view = grid()->view();
    // Press counts are worked out from the last column. Were it 7, then from column 3 four presses
    // reach column 7, still in the grid, and the fifth goes on to ZSDBQbe1.
    const int last = grid()->columns()->count() - 1;
    struct Case {
        const char *name;
        int from; // the column clicked
        int presses;
        bool backwards;
        const char *focus; // where the focus is then
        // A value of -1 means that the focus has left the grid, and the column is then not
        // checked.
        int column;        // the grid's current column, when still in the grid
    };
    const Case cases[] = {
        {"Tab inside the row", 2, 1, false, "DBGrdDatos", 3},
        {"Shift+Tab inside the row", 3, 1, true, "DBGrdDatos", 2},
        {"Shift+Tab from the row's first cell", 0, 1, true, "spdPath", -1},
        {"Tab along the row to its end", 3, last - 3, false, "DBGrdDatos", last},
        {"Tab past the row's last cell", 3, last - 3 + 1, false, "ZSDBQbe1", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The click brings the focus back into the grid, so no case depends on where the one
        // before ended.
        person::clickCell(view, 0, c.from);
        ASSERT_EQ(grid()->selectedIndex(), c.from);
        for (int press = 0; press < c.presses; ++press)
            tab(c.backwards);
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
        if (c.column >= 0) {
            EXPECT_EQ(grid()->selectedIndex(), c.column);
        }
    }
}

TEST_P(MenuKeysTest, EveryTabStopShowsThatItHasTheFocus)
{
    open();
    selectRows();
    person::click(control(QStringLiteral("EdtFecProc")));
    const QWidget *start = QApplication::focusWidget();
    QStringList visited;
    // Ends when the focus is back where it began; 40 is only a limit in case Tab never gets round.
    for (int presses = 0; presses < 40; ++presses) {
        QWidget *focus = QApplication::focusWidget();
        if (ui::DBGrid *inGrid = ui::DBGrid::containing(focus))
            focus = inGrid;
        // Tab also passes through the menu's own widgets, which are neither pictured nor listed.
        const bool ours = focus && m_form->isAncestorOf(focus);
        // Taken while the control has the focus and compared with a second picture after Tab has
        // moved on: what differs is the focus mark. Within the grid it is the mark moving from
        // cell to cell.
        const QImage marked = ours ? focus->grab().toImage() : QImage();
        tab();
        if (ours) {
            // A control once, however many of its cells Tab walks through.
            if (visited.isEmpty() || visited.last() != focus->objectName())
                visited << focus->objectName();
            const QSize size = focus->size();
            // The least change asked for is about half the control's outline: one of 100 x 20 must
            // differ in 120 pixels.
            EXPECT_GE(changedPixels(marked, focus->grab().toImage()), size.width() + size.height())
                << focus->objectName().toStdString() << " shows no clear mark of the focus";
        }
        if (QApplication::focusWidget() == start)
            break;
    }
    // Down the form, then round through the menu to the top band.
    EXPECT_EQ(visited, QStringList({"EdtFecProc", "ZsFecInic", "ZsCmbSeparador", "EdtPath",
                                    "spdPath", "DBGrdDatos", "ZSDBQbe1", "BitBtnAcepta",
                                    "BitBtnHistorial", "NotasLurien", "cmbEmpresa"}));
}

TEST_P(MenuKeysTest, TheLabelsShortcutLettersGoToTheirFieldsAndClashWithNoOther)
{
    open();
    struct Case {
        Qt::Key letter;
        const char *field;
    };
    for (const Case &c : {Case{Qt::Key_F, "EdtFecProc"}, Case{Qt::Key_E, "ZsCmbSeparador"},
                          Case{Qt::Key_R, "EdtPath"}}) {
        SCOPED_TRACE(c.field);
        // The focus is first put in another field, EdtFecProc for EdtPath and EdtPath for the
        // rest; otherwise a letter that does nothing could pass.
        person::click(
            control(QString::fromLatin1(c.field) == u"EdtPath" ? u"EdtFecProc"_qs : u"EdtPath"_qs));
        person::press(QApplication::focusWidget(), c.letter, Qt::AltModifier);
        EXPECT_EQ(focusName(), QString::fromLatin1(c.field));
    }

    // Every shortcut letter the window offers now belongs to one control.
    QHash<QKeySequence, QStringList> owners;
    // Hidden or disabled widgets are left out, as are texts without a letter, whose mnemonic is
    // empty. Two widgets with the same text still make two entries, so they count as a clash.
    const auto offer = [&owners](const QWidget *owner, const QString &text) {
        if (owner->isVisible() && owner->isEnabled() && !QKeySequence::mnemonic(text).isEmpty())
            owners[QKeySequence::mnemonic(text)] << text;
    };
    // A label's letter works only through its buddy, so labels without one offer nothing.
    for (const QLabel *label : m_window->findChildren<QLabel *>())
        if (label->buddy())
            offer(label, label->text());
    for (const QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
        offer(button, button->text());
    for (const QGroupBox *box : m_window->findChildren<QGroupBox *>())
        offer(box, box->title());
    for (const QMenuBar *bar : m_window->findChildren<QMenuBar *>())
        for (const QAction *menu : bar->actions()) {
            if (menu->isVisible())
                offer(bar, menu->text());
        }
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner)
        EXPECT_EQ(owner.value().size(), 1) << owner.value().join(u" | ").toStdString();
    // The loop above would pass on an empty table; finding Alt+S shows that letters were really
    // gathered.
    EXPECT_TRUE(owners.contains(QKeySequence(Qt::ALT | Qt::Key_S)));
}

TEST_P(MenuKeysTest, EnterInTheFieldsPressesAceptarButNotInTheGridOrTheListOpen)
{
    open();
    for (const char *field : {"EdtPath", "EdtFecProc", "ZsCmbSeparador"}) {
        SCOPED_TRACE(field);
        const int before = confirmations();
        // Answering No keeps the process from starting, so the form is ready for the next field.
        m_script.answer(ui::MessageButton::No);
        QWidget *target = control(QString::fromLatin1(field));
        // The combo box is reached by Tab, since a click would open its list and Return would then
        // go there.
        if (QString::fromLatin1(field) == u"ZsCmbSeparador")
            person::tabTo(target, true);
        person::press(target, Qt::Key_Return);
        EXPECT_EQ(confirmations(), before + 1);
    }

    selectRows();
    const int before = confirmations();
    // Return must reach a grid that has rows and the focus, so this part comes after selectRows.
    person::clickCell(grid()->view(), 1, 0);
    person::press(grid()->view(), Qt::Key_Return);
    EXPECT_EQ(confirmations(), before) << "Enter in the grid";

    auto *separator = control<QComboBox>(QStringLiteral("ZsCmbSeparador"));
    person::tabTo(separator, true);
    // Alt+Down opens a combo box's list without choosing anything. From then on the keys go to the
    // focus widget, which belongs to the list, and not to the combo box.
    person::press(separator, Qt::Key_Down, Qt::AltModifier);
    QWidget *list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr) << "the list did not open";
    person::press(QApplication::focusWidget(), Qt::Key_Down);
    person::press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(confirmations(), before) << "Enter in the open list";
    // Shows that Return was not merely ignored: it took the entry that Down had moved to.
    EXPECT_EQ(separator->currentIndex(), 1);
}

TEST_P(MenuKeysTest, ThePathButtonsDialogOpensInTheFolderOfThePathShown)
{
    open();
    auto *path = control<QLineEdit>(QStringLiteral("EdtPath"));
    const QString shown = path->text();
    ASSERT_TRUE(shown.startsWith(u"c:\\lurien\\dozu\\nm\\wrk\\ZOrvalt")) << shown.toStdString();
    // Makes the typed path's folder on disk before the dialog is asked to start in it.
    QDir().mkpath(m_suite.file(QStringLiteral("salidas")));
    struct Case {
        const char *name;
        QString typed; // empty: the path the form shows at its start
        QString folder;
        QString file;
    };
    // The form shows a path under c:\lurien, which has to be turned into the scratch suite's root,
    // so the dialog should start in root/dozu/nm/wrk. The file name is the piece after the last
    // backslash: c:\a\b.txt would give b.txt. A path of this machine is used as it is.
    const Case cases[] = {
        {"the suite path shown at the start",
         {},
         m_suite.root() + QStringLiteral("/dozu/nm/wrk"),
         shown.section(u'\\', -1)},
        {"a path of this machine typed", m_suite.file(QStringLiteral("salidas/mes.csv")),
         m_suite.file(QStringLiteral("salidas")), QStringLiteral("mes.csv")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.typed.isEmpty())
            person::retype(path, c.typed);
        // An empty answer stands for a cancelled dialog, so the path in the field is not replaced
        // by a chosen file.
        m_script.answerFile(QString());
        person::click(control<QAbstractButton>(QStringLiteral("spdPath")));
        ASSERT_FALSE(m_script.fileDialogs().isEmpty());
        const QFileInfo start(m_script.fileDialogs().last().options.fileName);
        // Both sides are made absolute, so that only the place is compared, not the way it is
        // written.
        EXPECT_EQ(start.absolutePath(), QFileInfo(c.folder).absoluteFilePath());
        EXPECT_EQ(start.fileName(), c.file);
    }
}

TEST_P(MenuKeysTest, AtAnySizeTheMenuKeepsTheWholeFormInSight)
{
    open();
    selectRows();
    // Qt holds a resize to the window's minimum, so a size asked below it ends at that minimum;
    // the checks are on the size reached, not on the one asked.
    for (const QSize asked : {QSize(300, 200), QSize(500, 300), QSize(700, 450)}) {
        SCOPED_TRACE(std::to_string(asked.width()) + "x" + std::to_string(asked.height()));
        m_window->resize(asked);
        QApplication::processEvents();
        EXPECT_GE(m_form->width(), m_form->minimumWidth());
        EXPECT_GE(m_form->height(), m_form->minimumHeight());
        // pos() is relative to the parent, here the frame, so the rectangle can be compared with
        // the frame's own rect().
        const QRect inFrame(m_form->pos(), m_form->size());
        EXPECT_TRUE(m_window->programFrame()->rect().contains(inFrame));
        EXPECT_TRUE(cutControls(*m_form).isEmpty())
            << cutControls(*m_form).join(u' ').toStdString();
        EXPECT_TRUE(ClippedTexts(*m_form).isEmpty())
            << ClippedTexts(*m_form).join(u' ').toStdString();
        const auto *company = control(QStringLiteral("cmbEmpresa"));
        const auto *logo = control(QStringLiteral("PnlLurieN"));
        // The two may have different parents, so both are mapped to the form before they are
        // tested for overlap.
        EXPECT_FALSE(QRect(company->mapTo(m_form, QPoint()), company->size())
                         .intersects(QRect(logo->mapTo(m_form, QPoint()), logo->size())));
        EXPECT_GE(grid()->visibleRowCount(), 4);
    }
    m_window->resize(m_window->minimumSize());
    QApplication::processEvents();
    // Only a picture to look at: its result is not checked.
    SaveDialogScreenshot(*m_window, QStringLiteral("menu_orvalt_minimo.png"));
}

// A user without rights on the program: the refusal is the one window shown,
// and the form asks the server for nothing after it.
TEST_P(MenuKeysTest, ARefusedStartIsToldOnce)
{
    const QString user = QStringLiteral("SINPERM");
    const testserver::CommandResult added = server().run(
        {QStringLiteral("user"), QStringLiteral("add"), user, QStringLiteral("--name"),
         QStringLiteral("Sin permisos"), QStringLiteral("--company"), QStringLiteral("1"),
         QStringLiteral("--type"), QStringLiteral("C"), QStringLiteral("--rights"),
         QStringLiteral("SS"), QStringLiteral("--password-stdin")},
        (testserver::demoPassword + u'\n').toUtf8());
    // Without this user the login in open() could not succeed, so the test stops here.
    ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString();
    {
        QSqlDatabase base = testdb::openExisting(server().dialect(), server().databaseUrl());
        // Deleting the rows leaves a user who can still log in but has no rights, so the refusal
        // comes from the program's start and not from the login. It has to be done before open().
        QSqlQuery(base).exec(QStringLiteral("DELETE FROM SV_DEREC WHERE COD_USUA = 'SINPERM'"));
        testdb::close(base);
    }

    open(user);
    QStringList shown;
    for (const ui::ShownMessage &message : m_script.messages())
        shown << message.text;
    // The whole list is compared, so a second message fails the test as much as a wrong text.
    EXPECT_EQ(shown, QStringList{u"LurieN\rEl usuario SINPERM no tiene permisos para el programa "
                                 u"ZOrvalt"_qs});
    EXPECT_TRUE(m_script.modals().isEmpty()) << "the suite's error window was shown";
    // In a start that goes through, the field shows a path at once; left empty, it shows that the
    // form stopped before filling itself in.
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("EdtPath"))->text().isEmpty());
}

// GoogleTest needs a distinct name for each parameter. The naming function returns a fixed text,
// so another dialect in the list also needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Engines, MenuKeysTest, ::testing::Values(suitedb::Dialect::Sqlite),
                         [](const auto &) { return std::string("Sqlite"); });

} // namespace
