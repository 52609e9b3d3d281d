// The export as a user works it: logged in through the menu, the program
// opened in the menu's frame, the date typed, the rows selected through the
// selection dialog, the separator and the path chosen and the run accepted,
// all by key presses and clicks; message boxes, the selection dialog, the
// error window and the error report answered through the message script.
// The file the form writes is the one lurien-export writes for the same date
// and criterion, on SQLite and on PostgreSQL.

#include "../module/DialogScreenshot.h"
#include "MenuWindow.h"
#include "PersonInput.h"
#include "ScratchSuite.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "report/PreviewDialog.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "ui/DBGrid.h"
#include "ui/MessageScript.h"
#include "wire/RemoteHostLogin.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

// The same user logs in through the menu and in the batch run, and is looked for in the server's
// export record.
const QString kUser = QStringLiteral("DEMOC");

// Goes through the suite's own date formatting, so the tests type and compare dates in the form
// that the export's date field shows.
QString dateText(const QDate &date)
{
    return rtl::dateToStr(rtl::DateTime::fromQDate(date));
}

// The first day of this month and of the month before: the demo movement's dates.
QDate firstOfMonth(int monthsBack = 0)
{
    const QDate today = QDate::currentDate();
    // Counting months from day 1 avoids short months: on 31 March 2024, one month back gives 1
    // February 2024, with no clamping to the 29th.
    return QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
}

struct ExportRun {
    int exitCode = -1;
    QByteArray file;
    QString errors;
};

// lurien-export for the same login, date and criterion, tab-separated.
ExportRun batchExport(const QString &server, const QDate &date, const QString &out,
                      const QString &where = {})
{
    QStringList arguments{QStringLiteral("--server"),
                          server,
                          QStringLiteral("--user"),
                          kUser,
                          QStringLiteral("--password-stdin"),
                          QStringLiteral("--company"),
                          QStringLiteral("1"),
                          QStringLiteral("--date"),
                          date.toString(Qt::ISODate),
                          QStringLiteral("--out"),
                          out,
                          QStringLiteral("--separator"),
                          QStringLiteral("tab"),
                          QStringLiteral("--quiet")};
    // The form has just exported the date.
    arguments << QStringLiteral("--again");
    if (!where.isEmpty())
        arguments << QStringLiteral("--where") << where;
    QProcess program;
    program.start(QStringLiteral(LURIEN_EXPORT_EXE), arguments);
    program.write((testserver::demoPassword + u'\n').toUtf8());
    program.closeWriteChannel();
    program.waitForFinished(120000);
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    return {program.exitCode(), file.readAll(), QString::fromUtf8(program.readAllStandardError())};
}

QString screenshotPath(const QString &name)
{
    // Without LURIEN_BINARY_DIR the pictures go to a "screenshots" folder beside the test
    // program's own folder.
    const QDir folder(
        QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/..")))
            .filePath(QStringLiteral("screenshots")));
    QDir().mkpath(folder.path());
    return folder.filePath(name);
}

class MenuExportTest : public testserver::EngineTest
{
protected:
    void SetUp() override { open(server()); }
    void TearDown() override
    {
        // The window goes while the message script and the scratch environment still exist, since
        // closing it also unloads the program inside it.
        if (m_window)
            m_window->close();
        m_window.reset();
        // A refused start asks the event loop to quit: nothing else runs one.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
    }

    // Logged in as the menu logs in, the export opened in the menu's frame.
    void open(testserver::ServerProcess &on)
    {
        m_server = on.computerName();
        host::MenuOptions options;
        options.server = m_server;
        options.companyAndType = QStringLiteral("1C");
        m_window = std::make_unique<host::MenuWindow>(
            options, wire::remoteHostLogin(m_server, kUser, testserver::demoPassword));
        person::showActive(m_window.get());
        click(m_window->findChild<QPushButton *>(QStringLiteral("BtnAbrir")));
        m_form = m_window->programFrame()->programWindow();
        ASSERT_NE(m_form, nullptr);
    }

    template <typename Widget> Widget *control(const char *name) const
    {
        auto *widget = m_form->findChild<Widget *>(QString::fromLatin1(name));
        // ASSERT can only return from a void function, so a missing control is recorded here by
        // name with EXPECT.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit *dateEdit() const { return control<QLineEdit>("EdtFecProc"); }
    QLineEdit *pathEdit() const { return control<QLineEdit>("EdtPath"); }
    ui::DBGrid *grid() const { return control<ui::DBGrid>("DBGrdDatos"); }
    QString counter() const { return control<QGroupBox>("GrbDatos")->title(); }
    QPushButton *errorsButton() const { return control<QPushButton>("BitBtnErrores"); }

    void click(QAbstractButton *button)
    {
        person::click(button);
        QApplication::processEvents();
    }
    // Replaces an edit's text as a user does: a click in it, select all, then type.
    void type(QLineEdit *edit, const QString &text) { person::retype(edit, text); }
    // "Tabulador(Tab)": the second entry, reached with the arrow key once
    // Tab has brought the focus from the path to the list.
    void chooseTab()
    {
        auto *separator = control<QComboBox>("ZsCmbSeparador");
        person::click(pathEdit());
        person::tabTo(separator, true);
        person::press(separator, Qt::Key_Home);
        person::press(separator, Qt::Key_Down);
        ASSERT_EQ(separator->currentText(), QStringLiteral("Tabulador(Tab)"));
    }

    // Presses "Selección"; the dialog takes `criterion` for the column
    // `column` (nothing when empty) and is accepted.
    void select(const QString &column = {}, const QString &criterion = {})
    {
        m_script.answerModal([column, criterion](QDialog &dialog) {
            auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
            if (!column.isEmpty()) {
                auto *entries = dialog.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
                for (int row = 0; row < entries->rowCount(); ++row) {
                    if (!entries->item(row, 3) || entries->item(row, 3)->text() != column)
                        continue;
                    // The field's description in the search box brings its
                    // row into view; a click on its criterion cell and the
                    // keys typed there write the criterion.
                    person::type(search, entries->item(row, 0)->text());
                    person::clickCell(entries, row, 1);
                    person::typeHere(entries, criterion);
                }
            }
            // Enter in the dialog's text box accepts, as "Aceptar" does.
            person::press(search, Qt::Key_Return);
            return dialog.result();
        });
        click(control<QAbstractButton>("ZSDBQbe1"));
    }

    // Presses "Aceptar" and answers the confirmation with Yes.
    void accept()
    {
        // The confirmation comes up during the click, so its answer has to be waiting already.
        m_script.answer(ui::MessageButton::Yes);
        click(control<QPushButton>("BitBtnAcepta"));
    }

    // The text of the last warning shown: the form's own refusals are
    // notices, not failures of the application.
    QString lastWarning() const
    {
        for (auto shown = m_script.messages().crbegin(); shown != m_script.messages().crend();
             ++shown)
            if (shown->kind == ui::MessageKind::Warning)
                return shown->text;
        return {};
    }

    QStringList gridColumn(int column) const
    {
        // Reads the rows the grid counts as visible, not necessarily the whole selection.
        QStringList texts;
        for (int row = 0; row < grid()->visibleRowCount(); ++row)
            texts << grid()->cellText(row, column);
        return texts;
    }

    QString lastMessage() const
    {
        // An empty text when no message has been shown, so a comparison fails instead of reading
        // past an empty list.
        return m_script.messages().isEmpty() ? QString() : m_script.messages().last().text;
    }

    // Presses `button`, whose report goes from its preview to the PDF file
    // `name`; the PDF's text. On SQLite its first page is kept as the
    // screenshot `name` without extension.
    QString reportPdfText(QAbstractButton *button, const QString &name)
    {
        const QString pdf = m_suite.file(name + QStringLiteral(".pdf"));
        m_script.answerFile(pdf);
        m_script.answerModal([](QDialog &preview) {
            if (auto *report = qobject_cast<report::PreviewDialog *>(&preview))
                report->exportPdf();
            return int(QDialog::Accepted);
        });
        click(button);
        EXPECT_TRUE(QFileInfo::exists(pdf)) << name.toStdString();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        if (GetParam() == suitedb::Dialect::Sqlite) {
            QProcess picture;
            picture.start(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                           screenshotPath(name)});
            EXPECT_TRUE(picture.waitForFinished(30000));
        }
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // Declared first, so the environment is in place before the other members are built and is
    // restored after they are gone.
    ScratchSuite m_suite;
    ui::MessageScript m_script;
    QString m_server;
    std::unique_ptr<host::MenuWindow> m_window;
    // Not owned: it points into the program held by m_window and is set by open().
    QWidget *m_form = nullptr;
};

// Exports the previous month once through the form and once through lurien-export, and compares
// the two files byte for byte. On the way it checks what the user sees: the row counter, the
// progress window, the closing message and the errors button.
TEST_P(MenuExportTest, TheFormsFileIsTheBatchRunnersForTheSameDate)
{
    EXPECT_EQ(dateEdit()->text(), dateText(firstOfMonth()));
    // Pictures are taken for one dialect only, as both runs would use the same file name.
    if (GetParam() == suitedb::Dialect::Sqlite)
        SaveDialogScreenshot(*m_window, QStringLiteral("menu_orvalt_inicio.png"));

    // A date other than the form's default, so the typed date has to take effect for the files to
    // match.
    const QDate date = firstOfMonth(1);
    type(dateEdit(), dateText(date));
    select();
    // The group box title carries the number of selected rows: 50 for this month when no criterion
    // is given.
    EXPECT_EQ(counter(), QStringLiteral("Nro. Reg(50)"));
    EXPECT_GT(grid()->visibleRowCount(), 5);
    EXPECT_FALSE(grid()->cellText(0, 2).trimmed().isEmpty()); // account
    if (GetParam() == suitedb::Dialect::Sqlite)
        SaveDialogScreenshot(*m_window, QStringLiteral("menu_orvalt_seleccion.png"));

    // Must match the tab separator that batchExport() asks for, or the files would differ in every
    // separator.
    chooseTab();
    const QString out = m_suite.file(QStringLiteral("forma.csv"));
    type(pathEdit(), out);

    // The progress window, caught while the run goes through its rows: the
    // run lets pending events through once per row.
    QImage progress;
    // Counts sightings of the window and limits the grabs to the first 20, each replacing the one
    // before. A run seen 3 times keeps the third picture, a run seen 50 times the twentieth.
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&progress, &ticks] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"FrmInfoP50" && window->isVisible() && ++ticks <= 20)
                progress = window->grab().toImage();
        }
    });
    // With an interval of zero the timer is due whenever events are processed, so it gets its turn
    // inside accept(), while the run is going on.
    watch.start(0);
    accept();
    watch.stop();

    EXPECT_FALSE(progress.isNull()) << "the progress window was not shown";
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), QStringLiteral("FrmInfoP50"))
            << "still there after the run";
    if (GetParam() == suitedb::Dialect::Sqlite && !progress.isNull())
        progress.save(screenshotPath(QStringLiteral("orvalt_progreso.png")));
    // The run completes and writes its file although some rows have errors; the batch run below
    // answers the same data with exit code 1.
    EXPECT_EQ(lastMessage(), QStringLiteral("Proceso terminado con errores"));
    // The counter is back at 0 after the run, so the rows are no longer selected.
    EXPECT_EQ(counter(), QStringLiteral("Nro. Reg(0)"));
    EXPECT_TRUE(errorsButton()->isEnabled());

    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray form = written.readAll();
    // The separator has to arrive as the tab character itself and not as the text "#9".
    EXPECT_TRUE(form.contains('\t'));
    EXPECT_FALSE(form.contains("#9"));
    const ExportRun batch = batchExport(m_server, date, m_suite.file(QStringLiteral("lote.csv")));
    EXPECT_EQ(batch.exitCode, 1) << batch.errors.toStdString();
    EXPECT_EQ(form, batch.file);
}

// Gives the same condition in two ways, as a dialog criterion and as an SQL fragment, and expects
// the same file from both.
TEST_P(MenuExportTest, ACriterionOfTheDialogNarrowsTheRowsAsTheBatchRunnersWhere)
{
    // No date is typed in this test: the form's default is already the first of this month, and
    // the batch run gets the same day.
    const QDate date = firstOfMonth();
    select(QStringLiteral("COD_CUEN"), QStringLiteral("510506"));
    const QRegularExpression counted(QStringLiteral("^Nro\\. Reg\\((\\d+)\\)$"));
    // Takes the number out of the title: "Nro. Reg(12)" gives 12. It must lie strictly between 0
    // and 50, so the criterion has removed some rows but not all.
    const QRegularExpressionMatch match = counted.match(counter());
    ASSERT_TRUE(match.hasMatch()) << counter().toStdString();
    const int rows = match.captured(1).toInt();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 50);
    // Trimmed because the account may come from the database padded with blanks.
    for (const QString &account : gridColumn(2))
        EXPECT_EQ(account.trimmed(), QStringLiteral("510506"));

    chooseTab();
    const QString out = m_suite.file(QStringLiteral("cuenta.csv"));
    type(pathEdit(), out);
    accept();

    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The fragment begins with AND because it extends a condition that the export already has.
    const ExportRun batch = batchExport(m_server, date, m_suite.file(QStringLiteral("lote.csv")),
                                        QStringLiteral("AND COD_CUEN = '510506'"));
    EXPECT_EQ(written.readAll(), batch.file) << batch.errors.toStdString();
}

TEST_P(MenuExportTest, ADateExportedBeforeIsAskedAboutAndNoEndsThere)
{
    select();
    const QString first = m_suite.file(QStringLiteral("primera.csv"));
    type(pathEdit(), first);
    accept();
    ASSERT_TRUE(QFile::exists(first));

    select();
    const QString loaded = counter();
    const QString second = m_suite.file(QStringLiteral("segunda.csv"));
    type(pathEdit(), second);
    // Yes to starting the run, No to exporting the date again.
    m_script.answer(ui::MessageButton::Yes);
    m_script.answer(ui::MessageButton::No);
    click(control<QPushButton>("BitBtnAcepta"));
    const QString question = lastMessage();
    EXPECT_TRUE(question.startsWith("La fecha " + dateText(firstOfMonth()) + " ya se exportó el "))
        << question.toStdString();
    EXPECT_TRUE(question.contains(" por " + kUser + " (archivo " + first + ", "))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith("). ¿Desea exportarla de nuevo?")) << question.toStdString();
    // "No": no run, the rows still selected.
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(counter(), loaded);

    m_script.answer(ui::MessageButton::Yes);
    m_script.answer(ui::MessageButton::Yes);
    click(control<QPushButton>("BitBtnAcepta"));
    EXPECT_EQ(m_script.messages().at(m_script.messages().size() - 2).text, question);
    QFile firstFile(first), secondFile(second);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondFile.readAll(), firstFile.readAll());
}

TEST_P(MenuExportTest, ErrorsOpensTheReportWhosePdfHoldsTheRowsMessage)
{
    select();
    type(pathEdit(), m_suite.file(QStringLiteral("errores.csv")));
    accept();
    ASSERT_TRUE(errorsButton()->isEnabled());

    const QString pages = reportPdfText(errorsButton(), QStringLiteral("orvalt_reporte_errores"));
    // The demo's movement names third parties by tax identifiers with a letter.
    static const QRegularExpression rowError(
        QStringLiteral("'NIT-\\d+A' no es un valor de punto flotante válido"));
    EXPECT_TRUE(pages.contains(rowError)) << pages.toStdString();
}

// Checks that the summary button becomes available only after a run, and that the server's record
// of that run names the user, the company and the hash of the file actually on disk.
TEST_P(MenuExportTest, ResumenAfterARunWhichTheServerRecords)
{
    QPushButton *resumen = control<QPushButton>("BitBtnResumen");
    EXPECT_FALSE(resumen->isEnabled());
    select();
    const QString out = m_suite.file(QStringLiteral("registrada.csv"));
    type(pathEdit(), out);
    accept();
    EXPECT_TRUE(resumen->isEnabled());

    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Computed from the file as written, so a record made from other content would not match.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256).toHex());
    // A connection of the test's own to the server's database, reading the record without going
    // through the application server.
    QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
    QStringList records;
    {
        QSqlQuery query(db);
        // The path lies in this test's scratch folder, so the condition finds this run's record
        // and not those of earlier tests.
        query.prepare("SELECT COD_USUA, COD_EMPR, HAS_ARCH FROM SV_EXPOR WHERE NOM_ARCH = ?");
        query.addBindValue(out);
        ASSERT_TRUE(query.exec());
        while (query.next())
            records << query.value(0).toString().trimmed() + u'|' + query.value(1).toString() +
                           u'|' + query.value(2).toString();
    }
    // The query went out of scope in the block above; Qt expects a connection's queries to be gone
    // before it is closed.
    testdb::close(db);
    // Comparing the whole list also catches a run recorded twice. The one entry expected reads
    // "DEMOC|1|" followed by the hash in hexadecimal.
    EXPECT_EQ(records, QStringList{QStringLiteral("%1|1|%2").arg(kUser, hash)});
}

TEST_P(MenuExportTest, HistorialShowsTheCompanysRunsWhosePdfHoldsTheHash)
{
    select();
    const QString out = m_suite.file(QStringLiteral("historial.csv"));
    type(pathEdit(), out);
    accept();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256).toHex());

    const QString pages =
        reportPdfText(control<QPushButton>("BitBtnHistorial"), QStringLiteral("orvalt_historial"));
    for (const QString &expected :
         {QStringLiteral("Historial de exportaciones"), QStringLiteral("SHA-256 (cliente)"),
          QStringLiteral("Débito (cliente)"), hash, QStringLiteral("completa"), kUser,
          QStringLiteral("corridas registradas en el servidor: 1")})
        EXPECT_TRUE(pages.contains(expected)) << expected.toStdString() << "\n"
                                              << pages.toStdString();
}

// One refused start: whether rows are selected first, what is typed, and the message expected in
// the error window.
struct RefusalCase {
    const char *name;
    bool selectFirst;
    const char *date; // typed before the selection; nullptr: the default
    const char *path; // typed before accepting
    const char *message;
};

TEST_P(MenuExportTest, TheStartAndTheRefusalsOfTheForm)
{
    const RefusalCase cases[] = {
        {"accept before any selection", false, nullptr, "x.csv", "No hay registros para procesar"},
        {"blank path", true, nullptr, "   ", "Por favor asigne una ruta del archivo a generar"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selectFirst)
            select();
        type(pathEdit(), QString::fromUtf8(c.path));
        const int modalsBefore = int(m_script.modals().size());
        accept();
        EXPECT_EQ(lastWarning(), QString::fromUtf8(c.message));
        EXPECT_EQ(int(m_script.modals().size()), modalsBefore) << "shown as a failure";
        EXPECT_NE(lastMessage(), QStringLiteral("Proceso terminado exitosamente"));
    }
}

TEST_P(MenuExportTest, AnUnreadableOrMissingDateLeavesTheGridAsItWas)
{
    select();
    ASSERT_EQ(counter(), QStringLiteral("Nro. Reg(50)"));
    const QString firstAccount = grid()->cellText(0, 2);

    struct Case {
        const char *typed;
        const char *message;
    };
    for (const Case &c :
         {Case{"32/13/20xx", "Formato de fecha de proceso no compatible, por favor verifique"},
          Case{"", "Por favor asigne una fecha inicial"}}) {
        SCOPED_TRACE(c.typed);
        type(dateEdit(), QString::fromUtf8(c.typed));
        const int modalsBefore = int(m_script.modals().size());
        click(control<QAbstractButton>("ZSDBQbe1"));
        EXPECT_EQ(lastWarning(), QString::fromUtf8(c.message));
        // A notice only: neither the error window nor the selection dialog.
        EXPECT_EQ(int(m_script.modals().size()), modalsBefore);
        EXPECT_EQ(counter(), QStringLiteral("Nro. Reg(50)"));
        EXPECT_EQ(grid()->cellText(0, 2), firstAccount);
    }
}

// The export form's notes: written in the notes window its button opens,
// shown by the button's picture, and deleted again, against the server.
TEST_P(MenuExportTest, ANoteIsWrittenAndDeletedThroughTheFormsNotesButton)
{
    auto *notes = control<QAbstractButton>("NotasLurien");
    const auto navigatorButton = [](QDialog &window, const char *hint) -> QAbstractButton * {
        for (auto *button : window.findChild<QWidget *>(QStringLiteral("DBNvgNotas"))
                                ->findChildren<QAbstractButton *>())
            if (button->toolTip() == QString::fromUtf8(hint))
                return button;
        ADD_FAILURE() << hint;
        return nullptr;
    };
    const QString subject =
        QStringLiteral("Nota de prueba %1").arg(QDateTime::currentMSecsSinceEpoch());
    int rowsSeen = -1;
    m_script.answerModal([&](QDialog &window) {
        person::click(navigatorButton(window, "Insertar"));
        person::type(window.findChild<QLineEdit *>(QStringLiteral("DBEdtTema")), subject);
        person::click(navigatorButton(window, "Aplicar"));
        SaveDialogScreenshot(window, QStringLiteral("MenuNotas.png"));
        return int(QDialog::Accepted);
    });
    click(notes);
    ASSERT_EQ(m_script.modals().size(), 1);
    EXPECT_EQ(m_script.modals().first().objectName, QStringLiteral("FrmNotas"));
    EXPECT_EQ(m_script.modals().first().windowTitle, QStringLiteral("Exportación de movimientos"));

    m_script.answerModal([&](QDialog &window) {
        auto *subjectEdit = window.findChild<QLineEdit *>(QStringLiteral("DBEdtTema"));
        auto *last = navigatorButton(window, "Último Registro");
        if (last->isEnabled())
            person::click(last);
        rowsSeen = subjectEdit->text() == subject ? 1 : 0;
        m_script.answer(ui::MessageButton::Yes);
        person::click(navigatorButton(window, "Borrar"));
        return int(QDialog::Accepted);
    });
    click(notes);
    EXPECT_EQ(rowsSeen, 1);
    ASSERT_EQ(m_script.modals().size(), 2);
    ASSERT_FALSE(m_script.messages().isEmpty());
    EXPECT_EQ(m_script.messages().last().text, QStringLiteral("Desea Eliminar el Registro?"));
}

// A run cannot be disturbed into a crash: while it goes through its rows the
// controls that would start another run or change its rows cannot be
// reached, and closing the menu stops the run as the stop button does,
// keeps the lines written and closes the menu once the run has ended.
TEST_P(MenuExportTest, ClosingTheMenuDuringARunStopsItKeepsItsLinesAndCloses)
{
    select();
    const QString out = m_suite.file(QStringLiteral("cerrada.csv"));
    type(pathEdit(), out);
    auto *acceptButton = control<QPushButton>("BitBtnAcepta");
    auto *selection = control<QAbstractButton>("ZSDBQbe1");
    bool closeAsked = false;
    bool acceptReachable = true;
    bool selectionReachable = true;
    bool stopReachable = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != u"FrmInfoP50" || !window->isVisible() || closeAsked)
                continue;
            closeAsked = true;
            acceptReachable = acceptButton->isEnabled();
            selectionReachable = selection->isEnabled();
            auto *stop = window->findChild<QPushButton *>(QStringLiteral("BDetenerProceso"));
            stopReachable = stop && stop->isEnabled() && window->isEnabled();
            m_window->close();
        }
    });
    watch.start(0);
    accept();
    watch.stop();
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();

    ASSERT_TRUE(closeAsked) << "the progress window was not shown";
    EXPECT_FALSE(acceptReachable) << "\"Aceptar\" could start a second run";
    EXPECT_FALSE(selectionReachable) << "the selection could close the rows of the run";
    EXPECT_TRUE(stopReachable);
    EXPECT_FALSE(m_window->programFrame()->isLoaded());
    EXPECT_FALSE(m_window->isVisible()) << "the menu did not close after the run";
    m_form = nullptr;

    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the lines written were not kept";
    EXPECT_LT(written.readAll().count('\n'), 50) << "the run was not stopped";
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuExportTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// The default path carries the server's date and time: a server whose clock
// runs fourteen hours ahead of this workstation's stamps it with its own.
TEST(MenuExportClock, TheDefaultPathCarriesTheServersDateAndTime)
{
    ScratchSuite suite;
    ui::MessageScript script;
    const QByteArray savedZone = qgetenv("TZ");
    // In a POSIX zone the sign is reversed: "LRN-14" means fourteen hours ahead of UTC. It must be
    // set before the server starts, since a child process takes its environment at that moment.
    qputenv("TZ", "LRN-14");
    testserver::ServerProcess ahead(suitedb::Dialect::Sqlite, QStringLiteral("menu_reloj"));
    ahead.start();
    // Restored as soon as the server is running, so this process and the form in it keep the
    // workstation's zone. An unset variable is unset again.
    savedZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", savedZone);

    host::MenuOptions options;
    options.server = ahead.computerName();
    host::MenuWindow window(options,
                            wire::remoteHostLogin(options.server, kUser, testserver::demoPassword));
    window.show();
    ASSERT_TRUE(window.openAtStart(QStringLiteral("ZOrvalt.dll")));
    auto *path =
        window.programFrame()->programWindow()->findChild<QLineEdit *>(QStringLiteral("EdtPath"));
    // Four backslashes in the source stand for one in the path. The fourteen digits are year,
    // month, day, hour, minute and second without separators.
    const QRegularExpression stamped(
        QStringLiteral("^c:\\\\lurien\\\\dozu\\\\nm\\\\wrk\\\\ZOrvalt(\\d{14})\\.csv$"));
    const QRegularExpressionMatch match = stamped.match(path->text());
    ASSERT_TRUE(match.hasMatch()) << path->text().toStdString();
    // The stamp read as if it were UTC, beside the server's clock read the same way.
    QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    // Changes the zone but not the digits, so both times can be subtracted directly.
    stamp.setTimeZone(QTimeZone::utc());
    // At 12:00 UTC on 1 May the server's clock shows 02:00 on 2 May, and that is the stamp
    // expected. The two minutes allowed below cover the time between opening the form and this
    // line.
    const QDateTime serverNow = QDateTime::currentDateTimeUtc().addSecs(14 * 3600);
    EXPECT_LT(std::abs(stamp.secsTo(serverNow)), 120) << path->text().toStdString();
    window.close();
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
}

} // namespace
