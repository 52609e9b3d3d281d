// The notes window against the real application server on both engines:
// new notes, alerts, numbering, edit stamps, deletions with their questions,
// attachments, the e-mail of a saved note to the loopback SMTP server, the
// printed report (read back with pdftotext) and pictures of the window.
#include "notes/UNotas.h"
#include "notes/ZNotas.h"

#include "DialogScreenshot.h"
#include "EngineTest.h"
#include "NotasSupport.h"
#include "PersonInput.h"
#include "SmtpTestServer.h"
#include "TestDatabases.h"

#include "controls/UZNavegador.h"
#include "data/USClientDataSet.h"
#include "db/Field.h"
#include "report/PreviewDialog.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "ui/MessageScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Keep test form names under the FrmVentana prefix: SetUp deletes rows by the pattern FRMVENTANA%,
// so a name outside it would leave its rows behind for the next test.
const QString kForma = QStringLiteral("FrmVentanaNotas");
const QString kFormaVacia = QStringLiteral("FrmVentanaSinNotas");
const QString kUsuario = QStringLiteral("DEMOC");

// The text of a PDF file as pdftotext lays it out.
QString TextoPdf(const QString &pStRuta)
{
    // The final "-" makes pdftotext write to standard output instead of a file beside the PDF. If
    // the program can't run or takes more than a minute, the expectation fails without stopping
    // the test, and whatever output there is goes back to the caller.
    QProcess lProceso;
    lProceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pStRuta, "-"});
    EXPECT_TRUE(lProceso.waitForFinished(60000));
    return QString::fromUtf8(lProceso.readAllStandardOutput());
}

QString Texto(const db::Field &pCampo)
{
    // A null gets a visible marker so that a compared list tells it apart from an empty string.
    // Trimming drops any padding around the stored text.
    return pCampo.isNull() ? QStringLiteral("<null>") : pCampo.asString().trimmed();
}

class FrmNotasTest : public testserver::EngineTest
{
protected:
    void SetUp() override
    {
        // Comparing in capitals also catches rows left by the tests that rename the form to upper
        // case. Attachments are cleared as well as notes because both tables are keyed by the form
        // name.
        Ejecutar("DELETE FROM GN_NFILE WHERE UPPER(FOR_NOTA) LIKE 'FRMVENTANA%'");
        Ejecutar("DELETE FROM GN_NOTAS WHERE UPPER(FOR_NOTA) LIKE 'FRMVENTANA%'");
        const char *lInsertar =
            "INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, USU_NOTA, USU_ALTE, TIP_ALER, "
            "ALE_NOTA, MOS_NOTA, DES_NOT1, LIT_NOTA) VALUES (?, ?, ?, 'DEMOC', 'DEMOC', ?, 'N', "
            "'S', ?, ?)";
        // The two seeded notes leave a gap in the numbers, 1 and 4. The next note must then be 5,
        // the highest plus one; numbering by row count would give 3 and be noticed. Note 1 has no
        // attachments and note 4 has two, which the deletion and attachment tests rely on.
        Ejecutar(lInsertar, {kForma, 1, "Revisar cierre", "U", "Primera línea", "Texto libre"});
        Ejecutar(lInsertar, {kForma, 4, "Con archivos", "G", QVariant(), QVariant()});
        // These paths are just text in the rows; no files are created for them here.
        for (const char *lRuta : {"/datos/uno.pdf", "/datos/dos.xls"})
            Ejecutar("INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE, DES_FILE, ACT_ESTA) "
                     "VALUES (?, 4, ?, 'Adjunto', 'A')",
                     {kForma, lRuta});
        // The connection is made after the rows are seeded. Tests that need another user replace
        // m_conexion with a new login.
        m_conexion = notastest::Conectar(server(), kUsuario);
        // Other tests of this program may have put another window in place.
        RegistrarFrmNotas();
    }

    void Ejecutar(const char *pSql, const QVariantList &pValores = {})
    {
        // The statements hold accented literals such as 'Segunda línea', so the bytes are decoded
        // as UTF-8 before they reach the server.
        notastest::Ejecutar(server(), QString::fromUtf8(pSql), pValores);
    }
    int Contar(const char *pSql, const QVariantList &pValores = {})
    {
        // Meant for COUNT(*) queries, whose single value converts to an int.
        return notastest::Consultar(server(), QString::fromUtf8(pSql), pValores).toInt();
    }

    // Shows the notes of kForma (form-level) and runs pPaso on the shown window.
    void ConVentana(const std::function<void()> &pPaso, const QString &pStForma = kForma)
    {
        // The answer has to be queued before PGenerarNotas runs, because that call opens the modal
        // window and the script runs this lambda on it. The step is captured by value, while the
        // tests' own lambdas may capture locals by reference since they run before ConVentana
        // returns.
        guion.answerModal([this, pPaso](QDialog &) {
            // Several steps check visibility, focus or mouse clicks, which need a window that is
            // really shown.
            frm.show();
            pPaso();
            frm.hide();
            return int(QDialog::Accepted);
        });
        // The last three arguments, the key's column, its label and its value, are empty, which
        // makes these notes belong to the form as a whole and not to one record.
        frm.PGenerarNotas(nullptr, m_conexion.get(), kUsuario, pStForma,
                          QStringLiteral("Exportación de movimientos"), QString(), QString(),
                          QString());
    }

    // Answers the next preview window by exporting its report to pStPdf.
    void ExportarVistaPrevia(const QString &pStPdf, const QString &pStFoto = QString())
    {
        // The paths are captured by value: this helper returns at once and the lambda runs later,
        // when the print button opens the preview. It can be queued while the notes window is
        // itself being answered, so the two dialogs nest.
        guion.answerModal([this, pStPdf, pStFoto](QDialog &pDialogo) {
            auto *lVista = qobject_cast<report::PreviewDialog *>(&pDialogo);
            EXPECT_NE(lVista, nullptr);
            // A dialog of another type is rejected after the failed expectation, so that the
            // cast's null result is not used below.
            if (!lVista)
                return int(QDialog::Rejected);
            // The file name must be waiting before exportPdf is called, because the export asks
            // for it through a file dialog.
            guion.answerFile(pStPdf);
            EXPECT_TRUE(lVista->exportPdf());
            if (!pStFoto.isEmpty())
                SaveDialogScreenshot(*lVista, pStFoto);
            return int(QDialog::Accepted);
        });
    }

    void Clic(TBotonNavegador pBoton)
    {
        // Pressing the navigator's own button, not calling the data set directly, brings the
        // button's handling and its questions into the test.
        QTest::mouseClick(Control<TZNavegador>("DBNvgNotas")->Boton(pBoton), Qt::LeftButton);
    }

    // T defaults to QWidget, enough for clicks, typing and state checks; callers name a subclass
    // when they need its own methods, such as currentText.
    template <class T = QWidget> T *Control(const char *pNombre)
    {
        // The search needs both the object name and the type to match, so a control that exists
        // under another class also gives null.
        T *lControl = frm.findChild<T *>(QString::fromLatin1(pNombre));
        // EXPECT is used because the fatal ASSERT macros of Google Test return without a value and
        // so don't compile in a function that returns one.
        EXPECT_NE(lControl, nullptr) << pNombre;
        return lControl;
    }

    // The field is looked up on each call and shows the record under the cursor, so the same
    // expression gives another value after a locate, an insert or a cancel.
    db::Field &Nota(const char *pNombre) { return *frm.QryGnNotas->fieldByName(pNombre); }

    // Declared first so that it is destroyed last: the message script outlives the window that is
    // driven through it.
    ui::MessageScript guion;
    TFrmNotas frm;
    std::unique_ptr<SDCOMConnection> m_conexion;
};

TEST_P(FrmNotasTest, ANewRecordLevelNoteStartsWithTheRecordsKeyAsSubject)
{
    // The values are gathered while the window is open and compared after it closes, since by then
    // the data set is closed and the record gone.
    QStringList lValores;
    guion.answerModal([&](QDialog &) {
        frm.show();
        Clic(TBotonNavegador::Insertar);
        // The order of these names is the order of the expected list below; a field added here
        // needs its value at the same position there.
        for (const char *lCampo : {"TEM_NOTA", "CON_CAMP", "CAM_NOTA", "FOR_NOTA", "TIP_ALER",
                                   "ALE_NOTA", "MOS_NOTA", "CUM_ALER", "COR_ALER", "FEC_ALER",
                                   "PRI_ALER", "USU_NOTA", "USU_ALTE", "ACT_ESTA", "RMT_NOTA"})
            lValores << Texto(Nota(lCampo));
        // The note's date depends on the moment of the run, so its presence is checked and not its
        // value.
        EXPECT_FALSE(Nota("FEC_NOTA").isNull());
        // Giving the record up before the dialog ends keeps the new note from being stored or left
        // in insert state.
        frm.QryGnNotas->cancel();
        return int(QDialog::Rejected);
    });
    frm.PGenerarNotas(nullptr, m_conexion.get(), kUsuario, kFormaVacia,
                      QStringLiteral("Exportación"), QStringLiteral("COD_EMPL"),
                      QStringLiteral("Identificación"), QStringLiteral("1234"));
    // The key 1234 comes twice, first as the subject and then as the key value in CON_CAMP,
    // followed by its column COD_EMPL. The last entry, RMT_NOTA, is null because a note has no
    // number until it is saved.
    EXPECT_EQ(lValores, (QStringList{"1234", "1234", "COD_EMPL", kFormaVacia, "U", "N", "S", "N",
                                     "N", "<null>", "<null>", "DEMOC", "DEMOC", "A", "<null>"}));
    // Fatal on purpose: first() on an empty list is not allowed, so the test must stop here when
    // no window was opened.
    ASSERT_EQ(guion.modals().size(), 1);
    // The title joins the form's title, the key's label and the key's value with hyphens.
    EXPECT_EQ(guion.modals().first().windowTitle,
              QStringLiteral("Exportación-Identificación-1234"));
    EXPECT_FALSE(frm.QryGnNotas->active());
}

TEST_P(FrmNotasTest, AnAlertNeedsADateAndClearingItEmptiesDateAndPriority)
{
    ConVentana([&] {
        Clic(TBotonNavegador::Insertar);
        QTest::keyClicks(Control("DBEdtTema"), QStringLiteral("Alerta de cierre"));
        // On a plain note the date control is off; the alert check box below is what turns it on.
        EXPECT_FALSE(Control("DBEdtFecha")->isEnabled());
        // One click turns the alert on and brings its defaults with it: priority 1, shown as
        // "Media", and the show flag set to S. The second click further down undoes all of it.
        QTest::mouseClick(Control("DBChckBxAlerta"), Qt::LeftButton);
        EXPECT_EQ(Texto(Nota("ALE_NOTA")), QStringLiteral("S"));
        EXPECT_EQ(Texto(Nota("PRI_ALER")), QStringLiteral("1"));
        EXPECT_EQ(Control<QComboBox>("DBCCBPrio")->currentText(), QStringLiteral("Media"));
        EXPECT_EQ(Texto(Nota("MOS_NOTA")), QStringLiteral("S"));
        EXPECT_TRUE(Control("DBEdtFecha")->isEnabled());
        // The exception is caught here, not with EXPECT_THROW, so that its text can be compared;
        // reaching the line after post means the note was accepted and counts as a failure.
        try {
            frm.QryGnNotas->post();
            ADD_FAILURE() << "saved without a date";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!"));
        }
        // A refused post must leave the record in insert state, or the typed subject checked next
        // would be lost.
        EXPECT_EQ(frm.QryGnNotas->state(), db::DataSetState::Insert);

        EXPECT_EQ(Texto(Nota("TEM_NOTA")), QStringLiteral("Alerta de cierre"));
        // A date is put in first so that turning the alert off has something to clear; an
        // untouched null would prove nothing.
        Nota("FEC_ALER").setAsDateTime(rtl::DateTime::encodeDate(2027, 1, 15));
        QTest::mouseClick(Control("DBChckBxAlerta"), Qt::LeftButton);
        EXPECT_EQ(Texto(Nota("ALE_NOTA")), QStringLiteral("N"));
        EXPECT_TRUE(Nota("FEC_ALER").isNull());
        EXPECT_TRUE(Nota("PRI_ALER").isNull());
        EXPECT_EQ(Texto(Nota("MOS_NOTA")), QStringLiteral("N"));
        EXPECT_FALSE(Control("DBEdtFecha")->isEnabled());
        EXPECT_FALSE(Control("DBCCBPrio")->isEnabled());
        // Index -1 is a combo box without a selection, so the null priority shows as blank and not
        // as the first entry.
        EXPECT_EQ(Control<QComboBox>("DBCCBPrio")->currentIndex(), -1);

        // With the alert off the date is no longer required, so the exception expected next comes
        // from the missing subject.
        Nota("TEM_NOTA").clear();
        EXPECT_THROW(frm.QryGnNotas->post(), rtl::Exception);
        frm.QryGnNotas->cancel();
    });
    // Both posts were refused and the record was cancelled, so just the two notes from SetUp
    // remain.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ?", {kForma}), 2);
}

TEST_P(FrmNotasTest, ASavedNoteGetsTheNextNumberAndAnEditTheServersStamp)
{
    ConVentana([&] {
        Clic(TBotonNavegador::Insertar);
        QTest::keyClicks(Control("DBEdtTema"), QStringLiteral("Nueva"));
        QTest::keyClicks(Control("DBEdtNota3"), QStringLiteral("Tercera linea"));
        QRadioButton *lGenerica = nullptr;
        // The button is found by its caption among the group's children. Choosing it must store
        // 'G' in TIP_ALER, where a new note starts with 'U'.
        for (QRadioButton *lBoton : Control("DBRdGrpTipo")->findChildren<QRadioButton *>())
            if (lBoton->text() == QStringLiteral("Genérica"))
                lGenerica = lBoton;
        // Inside a lambda a failed ASSERT leaves just the lambda: ConVentana still hides the
        // window and the test goes on to the checks after it, which then fail as well.
        ASSERT_NE(lGenerica, nullptr);
        QTest::mouseClick(lGenerica, Qt::LeftButton);
        // The memo is on the second page, so that page is brought to the front before typing.
        Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QTest::keyClicks(Control("DBMemoTexto"), QStringLiteral("Texto de la nota"));
        Clic(TBotonNavegador::Aplicar);
        // The highest seeded number is 4, so the saved note becomes 5, and the window holds the
        // new number as soon as the save is done.
        EXPECT_EQ(frm.FRMT_NOTA, 5);
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(1)));
        Clic(TBotonNavegador::Editar);
        // State and time are stamped on entering edit, before anything is changed or saved; the
        // query at the end confirms that the stored row carries them too.
        EXPECT_EQ(Texto(Nota("ACT_ESTA")), QStringLiteral("M"));
        EXPECT_FALSE(Nota("ACT_HORA").isNull());
        Nota("DES_NOT2").setAsString(QStringLiteral("Segunda línea"));
        Clic(TBotonNavegador::Aplicar);
    });
    // One query matches all the values at once, so a count of 1 shows that they ended up in the
    // same row. The state is 'A' for the new note, against 'M' for the edited one below.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND RMT_NOTA = 5 AND "
                     "ACT_ESTA = 'A' AND TIP_ALER = 'G' AND TEM_NOTA = 'Nueva' AND "
                     "DES_NOT3 = 'Tercera linea' AND LIT_NOTA = 'Texto de la nota'",
                     {kForma}),
              1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND RMT_NOTA = 1 AND "
                     "ACT_ESTA = 'M' AND ACT_HORA IS NOT NULL AND DES_NOT2 = 'Segunda línea'",
                     {kForma}),
              1);
    // The flag outlives the window, which lets a caller learn after closing that something was
    // saved.
    EXPECT_TRUE(frm.gBoModificado);
}

TEST_P(FrmNotasTest, DeletingAsksOnceOrTwiceWithAttachmentsAndNoDeletesNothing)
{
    struct Caso {
        const char *nombre;
        int numero;
        // Answers are used in the order they are queued, so there must be one for each question
        // expected in preguntas.
        QList<ui::MessageButton> respuestas;
        int preguntas;
        bool borrada;
    };
    using B = ui::MessageButton;
    // The order matters because the cases share the seeded rows. Those that end in "no" come first
    // and must leave the note in place for the later ones: note 4 is deleted by the fourth case
    // and note 1 by the fifth.
    const Caso lCasos[] = {
        {"no attachments, no", 1, {B::No}, 1, false},
        {"attachments, yes then no", 4, {B::Yes, B::No}, 2, false},
        {"attachments, no", 4, {B::No}, 1, false},
        {"attachments, yes twice", 4, {B::Yes, B::Yes}, 2, true},
        {"no attachments, yes", 1, {B::Yes}, 1, true},
    };
    for (const Caso &c : lCasos) {
        SCOPED_TRACE(c.nombre);
        // The script keeps the messages of earlier cases, so each case looks just at those added
        // after this count.
        const qsizetype lAntes = guion.messages().size();
        ConVentana([&] {
            ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(c.numero)));
            // The questions are modal and come up during the click, so their answers are queued
            // beforehand.
            for (B lRespuesta : c.respuestas)
                guion.answer(lRespuesta);
            Clic(TBotonNavegador::Borrar);
        });
        const QList<ui::ShownMessage> lMensajes = guion.messages().mid(lAntes);
        // Fatal, because the entries are read by index right after. A "no" to the first question
        // must also keep the second from being asked, which is why the third case expects 1.
        ASSERT_EQ(lMensajes.size(), c.preguntas);
        EXPECT_EQ(lMensajes[0].text, QStringLiteral("Desea Eliminar el Registro?"));
        EXPECT_EQ(lMensajes[0].kind, ui::MessageKind::Question);
        EXPECT_EQ(lMensajes[0].caption, QStringLiteral("Exportación de movimientos"));
        // The second question concerns the attachments, so it comes up just for note 4, and after
        // a "yes" to the first.
        if (c.preguntas == 2) {
            EXPECT_EQ(lMensajes[1].text,
                      QStringLiteral("La nota seleccionada contiene archivos asociados que "
                                     "serán eliminados.\nDesea continuar?"));
        }
        const int lNotas = Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND "
                                  "RMT_NOTA = ?",
                                  {kForma, c.numero});
        EXPECT_EQ(lNotas, c.borrada ? 0 : 1);
        // Being asked is not a change: the flag must stay false when the user says no.
        EXPECT_EQ(frm.gBoModificado, c.borrada);
    }
    // The two attachment rows of note 4 must go together with their note.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NFILE WHERE FOR_NOTA = ?", {kForma}), 0);
}

// With no note left the edit button would start a new note: it is off, as a
// person sees it on the shown window, while a new note can still be written.
TEST_P(FrmNotasTest, TheEditButtonIsOffWhenNoNoteIsLeftToEdit)
{
    // A form of its own with a single note, so that one deletion empties the list; the name keeps
    // the prefix that SetUp cleans.
    const QString lStUnaNota = QStringLiteral("FrmVentanaUnaNota");
    Ejecutar("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, USU_NOTA, USU_ALTE, TIP_ALER, "
             "ALE_NOTA, MOS_NOTA) VALUES (?, 1, 'La única', 'DEMOC', 'DEMOC', 'U', 'N', 'S')",
             {lStUnaNota});
    struct Caso {
        const char *nombre;
        QString forma;
        bool borrar; // the last note is deleted first
    };
    const Caso lCasos[] = {{"opened without notes", kFormaVacia, false},
                           {"after deleting the last note", lStUnaNota, true}};
    // The same window object serves both cases, so the second also shows that the edit button
    // comes back on after an opening where it was off.
    for (const Caso &c : lCasos) {
        SCOPED_TRACE(c.nombre);
        ConVentana(
            [&] {
                frm.activateWindow();
                // Activation is asynchronous on a window system, so the test waits for it before
                // judging the buttons.
                ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
                auto *lNavegador = Control<TZNavegador>("DBNvgNotas");
                if (c.borrar) {
                    // The button must be on first; without this check, a button that is off at all
                    // times would pass the one after the deletion.
                    EXPECT_TRUE(lNavegador->Boton(TBotonNavegador::Editar)->isEnabled());
                    QToolButton *lBorrar = lNavegador->Boton(TBotonNavegador::Borrar);
                    // If the delete button could not be pressed, no question would come up and the
                    // "yes" queued next would stay in the script for some later question.
                    ASSERT_TRUE(lBorrar->isEnabled() && lBorrar->isVisible());
                    guion.answer(ui::MessageButton::Yes);
                    Clic(TBotonNavegador::Borrar);
                    ASSERT_TRUE(frm.QryGnNotas->isEmpty());
                }
                EXPECT_FALSE(lNavegador->Boton(TBotonNavegador::Editar)->isEnabled());
                EXPECT_TRUE(lNavegador->Boton(TBotonNavegador::Insertar)->isEnabled());
                // Starting and giving up a note takes the data set through insert and back to
                // empty; the edit button must be off again afterwards.
                Clic(TBotonNavegador::Insertar);
                Clic(TBotonNavegador::Cancelar);
                EXPECT_FALSE(lNavegador->Boton(TBotonNavegador::Editar)->isEnabled())
                    << "a new note given up leaves nothing to edit";
            },
            c.forma);
    }
    // The one note was deleted and the cancelled insert stored nothing.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ?", {lStUnaNota}), 0);
}

// A note line holds 50 characters: typing stops there, and the line's
// counter shows how much of it is used, so nothing is cut unseen.
TEST_P(FrmNotasTest, ANoteLineShowsItsRoomAndStopsAtFiftyCharacters)
{
    // The text has 59 characters and its 50th is the "s" of "mes". The part that fits therefore
    // ends in a letter, not in a blank that could be trimmed when it is stored and compared.
    const QString lStLarga = QStringLiteral("Conciliar la cuenta 510506 con el extracto del mes "
                                            "de marzo");
    // Guards the test's own data: a shorter text would fit in the line and prove nothing.
    ASSERT_GT(lStLarga.size(), 50);
    ConVentana([&] {
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(1)));
        auto *lContador = Control<QLabel>("LblLongitudNota1");
        ASSERT_NE(lContador, nullptr);
        EXPECT_TRUE(lContador->isVisible());
        // "Primera línea" is 7 + 1 + 5 = 13 characters, though 14 bytes in UTF-8, so the counter
        // has to count characters.
        EXPECT_EQ(lContador->text(), QStringLiteral("13/50")) << "\"Primera línea\"";
        EXPECT_EQ(Control<QLabel>("LblLongitudNota2")->text(), QStringLiteral("0/50"));

        Clic(TBotonNavegador::Insertar);
        auto *lLinea = Control<QLineEdit>("DBEdtNota2");
        ASSERT_TRUE(lLinea->isEnabled() && lLinea->isVisible());
        // The line gets the focus through a click and the keys go to whatever widget holds it, as
        // with a real keyboard; keys sent straight to the control would hide a focus problem.
        QTest::mouseClick(lLinea, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), lLinea);
        QTest::keyClicks(QApplication::focusWidget(), lStLarga);
        // The 9 characters past the limit must be refused while typing, not cut later during the
        // save.
        EXPECT_EQ(lLinea->text(), lStLarga.left(50));
        EXPECT_EQ(Control<QLabel>("LblLongitudNota2")->text(), QStringLiteral("50/50"));
        // The counter showed 13/50 for note 1, so this also proves that the counters follow the
        // move to another record.
        EXPECT_EQ(lContador->text(), QStringLiteral("0/50")) << "the new note's first line";
        // A note needs a subject to be saved, and a form-level note starts without one.
        QTest::mouseClick(Control("DBEdtTema"), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Larga"));
        Clic(TBotonNavegador::Aplicar);
    });
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND TEM_NOTA = 'Larga' "
                     "AND DES_NOT2 = ?",
                     {kForma, lStLarga.left(50)}),
              1);
}

TEST_P(FrmNotasTest, PVerNotaTellsWhetherANoteWasSavedOrDeleted)
{
    struct Caso {
        const char *nombre;
        // Each action receives its window as an argument because every case below creates a new
        // one.
        std::function<void(TFrmNotas &)> accion;
        const char *resultado;
    };
    // The rows are moved to the name in capitals that is passed to PVerNota below.
    const QString lFormaMayusculas = kForma.toUpper();
    Ejecutar("UPDATE GN_NOTAS SET FOR_NOTA = ? WHERE FOR_NOTA = ?", {lFormaMayusculas, kForma});
    // The deletion comes last because all three cases open note 1. Both saving and deleting give
    // "S"; looking gives "N".
    const Caso lCasos[] = {
        {"only looked", [](TFrmNotas &) {}, "N"},
        {"saved",
         [](TFrmNotas &f) {
             f.QryGnNotas->edit();
             f.QryGnNotas->fieldByName("DES_NOT3")->setAsString(QStringLiteral("Visto"));
             f.QryGnNotas->post();
         },
         "S"},
        {"deleted",
         [this](TFrmNotas &f) {
             guion.answer(ui::MessageButton::Yes);
             f.QryGnNotas->deleteRecord();
         },
         "S"},
    };
    for (const Caso &c : lCasos) {
        TFrmNotas lFrm;
        // The starting -1 differs from an empty result, so a callback that never ran can be told
        // from a window without rows.
        int lFilas = -1;
        guion.answerModal([&](QDialog &) {
            lFrm.show();
            lFilas = lFrm.QryGnNotas->recordCount();
            c.accion(lFrm);
            return int(QDialog::Accepted);
        });
        // The user passed here, OTRO, is not the note's author DEMOC, and the note can still be
        // opened, changed and deleted.
        EXPECT_EQ(
            lFrm.PVerNota(nullptr, m_conexion.get(), QStringLiteral("OTRO"), lFormaMayusculas, 1),
            QString::fromLatin1(c.resultado))
            << c.nombre;
        // The form has two notes and one is shown, so the number argument really limits the query.
        EXPECT_EQ(lFilas, 1) << c.nombre;
        EXPECT_EQ(guion.modals().last().windowTitle, QStringLiteral("Nota"));
    }
}

TEST_P(FrmNotasTest, PExistenNotasOnAKeyWithoutNotesIsFalseAndLeavesNothingOpen)
{
    EXPECT_FALSE(frm.PExistenNotas(nullptr, m_conexion.get(), kUsuario, kFormaVacia, QString(),
                                   QString(), QString()));
    // Checked on both data sets because frm is used again right below with another key.
    EXPECT_FALSE(frm.QryGnNotas->active());
    EXPECT_FALSE(frm.QryExiste->active());
    EXPECT_TRUE(frm.PExistenNotas(nullptr, m_conexion.get(), kUsuario, kForma, QString(), QString(),
                                  QString()));
    EXPECT_FALSE(frm.QryExiste->active());
    // The question is answered by a query alone; neither call may open the window.
    EXPECT_TRUE(guion.modals().isEmpty());
}

TEST_P(FrmNotasTest, AttachmentsAreAddedByPathAndAMissingFileReportsNothing)
{
    QTemporaryDir lDir;
    // Just the path is used: the file is not created, and attaching it must work all the same.
    const QString lStNuevo = lDir.filePath(QStringLiteral("acta.txt"));
    ConVentana([&] {
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(4)));
        ASSERT_TRUE(frm.QryGnNfile->active());
        EXPECT_EQ(frm.QryGnNfile->recordCount(), 2);

        // The desktop is made to report that it could not open the file. The message count after
        // the window closes shows that this goes by in silence, as the single message there is the
        // delete question.
        guion.answerDesktop(false);
        // Puts the cursor on the first attachment, which is why /datos/uno.pdf is the path
        // expected in openedFiles below.
        frm.QryGnNfile->first();
        QTest::mouseClick(Control("BtnAbrir"), Qt::LeftButton);

        // The chosen path goes into the current row, so a new row must be open before the file
        // dialog is called.
        frm.QryGnNfile->append();
        // The blanks around the path must be trimmed: the query after the window closes looks for
        // the path without them.
        guion.answerFile(QStringLiteral("  ") + lStNuevo + QStringLiteral(" "));
        frm.DBGrid2EditButtonClick();
        frm.QryGnNfile->fieldByName("DES_FILE")->setAsString(QStringLiteral("Acta"));
        frm.QryGnNfile->post();
        EXPECT_EQ(frm.QryGnNfile->recordCount(), 3);

        // A row deleted from the list stays deleted when the user moves on.
        ASSERT_TRUE(frm.QryGnNfile->locate(QStringLiteral("RUT_FILE"),
                                           rtl::Variant(QStringLiteral("/datos/dos.xls"))));
        // This delete belongs to the attachment list and asks one question, unlike deleting the
        // note itself, which can ask two.
        guion.answer(ui::MessageButton::Yes);
        QTest::mouseClick(Control<TZNavegador>("ZNavegador2")->Boton(TBotonNavegador::Borrar),
                          Qt::LeftButton);
        // Leaving the note and coming back makes the list follow the cursor. The two seeded rows
        // plus the added one minus the deleted one must then give 2.
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(1)));
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(4)));
        EXPECT_EQ(frm.QryGnNfile->recordCount(), 2);
    });
    ASSERT_EQ(guion.messages().size(), 1); // the list's own delete question
    EXPECT_EQ(guion.messages().first().text, QStringLiteral("Desea Eliminar el Registro?"));
    EXPECT_EQ(guion.messages().first().caption, QStringLiteral("Exportación de movimientos"));
    ASSERT_EQ(guion.openedFiles().size(), 1);
    EXPECT_EQ(guion.openedFiles().first(), QStringLiteral("/datos/uno.pdf"));
    ASSERT_EQ(guion.fileDialogs().size(), 1);
    EXPECT_EQ(guion.fileDialogs().first().options.title, QStringLiteral("Archivo a Adicionar"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NFILE WHERE FOR_NOTA = ? AND RMT_NOTA = 4 AND "
                     "RUT_FILE = ? AND ACT_ESTA = 'A' AND ACT_USUA = 'DEMOC'",
                     {kForma, lStNuevo}),
              1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NFILE WHERE FOR_NOTA = ?", {kForma}), 2);
}

TEST_P(FrmNotasTest, TheBothViewsAndThePrintedPageArePictured)
{
    QTemporaryDir lDir;
    const QString lStPdf = lDir.filePath(QStringLiteral("notas.pdf"));
    // Turns note 4 into an alert with priority 0, so that the controls and the printed page have
    // the "Alta" text to show.
    Ejecutar("UPDATE GN_NOTAS SET ALE_NOTA = 'S', PRI_ALER = '0', FEC_ALER = ?, COR_ALER = 'N', "
             "CUM_ALER = 'N' WHERE FOR_NOTA = ? AND RMT_NOTA = 4",
             {QDateTime(QDate(2027, 1, 15), QTime(8, 0)), kForma});
    ConVentana([&] {
        EXPECT_EQ(frm.size(), QSize(375, 466));
        // The window must open centred on the free area of the screen. The allowed 10 pixels,
        // across and down added together, leave room for rounding and the window frame.
        EXPECT_LE((frm.frameGeometry().center() -
                   QGuiApplication::primaryScreen()->availableGeometry().center())
                      .manhattanLength(),
                  10);
        EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentIndex(), 0);
        const std::pair<const char *, int> lPaneles[] = {
            {"PnlUsuario", 80}, {"PnlEmpresa", 170}, {"PnlFecha", 90}};
        for (const auto &[lPanel, lAncho] : lPaneles)
            EXPECT_EQ(Control<QLabel>(lPanel)->width(), lAncho) << lPanel;
        EXPECT_EQ(Control<QLabel>("PnlUsuario")->text(), kUsuario);
        EXPECT_EQ(Control<QLabel>("PnlEmpresa")->text(), QStringLiteral("Norvane S.A."));
        EXPECT_TRUE(Control("PageControl1")->isVisible());
        EXPECT_FALSE(Control("DBGrid1")->isVisible());
        // One engine draws the pictures.
        const bool lBoFotos = GetParam() == suitedb::Dialect::Sqlite;
        if (lBoFotos)
            SaveDialogScreenshot(frm, QStringLiteral("FrmNotas.png"));
        // The button switches between the single-note pages and the grid, and one must hide the
        // other. It is pressed again below to bring the pages back for the remaining pictures.
        QTest::mouseClick(Control("SpdBttnGrilla"), Qt::LeftButton);
        EXPECT_TRUE(Control("DBGrid1")->isVisible());
        EXPECT_FALSE(Control("PageControl1")->isVisible());
        if (lBoFotos)
            SaveDialogScreenshot(frm, QStringLiteral("FrmNotasGrilla.png"));
        QTest::mouseClick(Control("SpdBttnGrilla"), Qt::LeftButton);
        // Note 4 is the one turned into an alert above, so its date control must be on without any
        // click.
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(4)));
        EXPECT_TRUE(Control("DBEdtFecha")->isEnabled());
        EXPECT_EQ(Control<QComboBox>("DBCCBPrio")->currentText(), QStringLiteral("Alta"));
        if (lBoFotos)
            SaveDialogScreenshot(frm, QStringLiteral("FrmNotasAlerta.png"));
        Control<QTabWidget>("PageControl1")->setCurrentIndex(2);
        if (lBoFotos)
            SaveDialogScreenshot(frm, QStringLiteral("FrmNotasArchivos.png"));
        Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
        if (lBoFotos)
            SaveDialogScreenshot(frm, QStringLiteral("FrmNotasTexto.png"));

        // The preview opens inside the click on the print button, so its answer has to be queued
        // first. An empty picture name means that no picture is taken.
        ExportarVistaPrevia(lStPdf, lBoFotos ? QStringLiteral("RptNotas.png") : QString());
        QTest::mouseClick(Control("SpeedButton1"), Qt::LeftButton);
    });
    EXPECT_TRUE(guion.messages().isEmpty());
    const QString lStTexto = TextoPdf(lStPdf);
    // Text of both notes is expected: from the form's window the whole list is printed, unlike the
    // single-note calls tested further down.
    for (const char *lEsperado : {"Revisar cierre", "Primera línea", "Texto libre", "Con archivos",
                                  "FrmVentanaNotas", "Prioridad: Alta"})
        EXPECT_TRUE(lStTexto.contains(QString::fromUtf8(lEsperado))) << lEsperado << "\n"
                                                                     << lStTexto.toStdString();
}

// A note saved with "Correo" goes from the author's mailbox to the alternate
// user's, with its body, once the server has accepted the row.
TEST_P(FrmNotasTest, ANoteSavedWithCorreoReachesTheMailServerWithItsBody)
{
    // Both users need a mailbox, one to send and one to receive. The two passwords go through
    // standard input, one per line: first the login's, then the mailbox's.
    for (const char *lCodigo : {"NOTACOR1", "NOTACOR2"})
        server().run({"user", "add", lCodigo, "--name", QStringLiteral("Usuario ") + lCodigo,
                      "--company", "1", "--type", "D", "--rights", "SS", "--password-stdin",
                      "--mailbox", QString::fromLatin1(lCodigo).toLower() + "@lurien.test",
                      "--mailbox-password-stdin"},
                     QByteArray("clave-") + lCodigo + "\nbuzon-" + lCodigo + "\n");
    // Replaces the connection from SetUp, so that the note's author is the user whose mailbox
    // sends the e-mail.
    m_conexion =
        notastest::Conectar(server(), QStringLiteral("NOTACOR1"), QStringLiteral("clave-NOTACOR1"));
    SmtpTestServer lSmtp(ServerMode::StartTls, QStringLiteral("notacor1@lurien.test"),
                         QStringLiteral("buzon-NOTACOR1"));
    QTemporaryDir lRaiz;
    QDir(lRaiz.path()).mkpath(QStringLiteral("Version"));
    QFile lIni(QDir(lRaiz.path()).filePath(QStringLiteral("Version/Textos.ini")));
    // The mail settings are read from Version/Textos.ini below LURIEN_ROOT; a temporary root
    // points them at the loopback server and its CA file.
    ASSERT_TRUE(lIni.open(QIODevice::WriteOnly));
    lIni.write(QStringLiteral("[CORREO]\nSERVIDOR=127.0.0.1\nPORT=%1\nUSETLS=S\nCAFILE=%2\n")
                   .arg(lSmtp.port())
                   .arg(lSmtp.caFile())
                   .toUtf8());
    // Closing flushes the text to disk before anything reads the settings.
    lIni.close();
    const QByteArray lRaizAnterior = qgetenv("LURIEN_ROOT");
    qputenv("LURIEN_ROOT", lRaiz.path().toLocal8Bit());

    // Stays at -1 if the hook below is never reached, so a save that skips it can't pass for
    // "nothing sent yet".
    int lEnviadosAlGuardar = -1;
    guion.answerModal([&](QDialog &) {
        frm.show();
        // This hook runs just before the changes go to the server. Counting the e-mails at that
        // moment catches one that leaves before the row is accepted.
        frm.QryGnNotas->beforeApplyUpdates = [&](db::DataSet &) {
            lEnviadosAlGuardar = int(lSmtp.received().size());
        };
        Clic(TBotonNavegador::Insertar);
        Nota("TEM_NOTA").setAsString(QStringLiteral("Cierre de diciembre"));
        // Turning the alert on through the field also sets the default priority: none is set here,
        // and yet the body below must read "Prioridad: Media".
        Nota("ALE_NOTA").setAsString(QStringLiteral("S"));
        Nota("FEC_ALER").setAsDateTime(rtl::DateTime::encodeDate(2027, 1, 15));
        Nota("COR_ALER").setAsString(QStringLiteral("S"));
        Nota("USU_ALTE").setAsString(QStringLiteral("NOTACOR2"));
        Nota("DES_NOT1").setAsString(QStringLiteral("Revisar la exportación"));
        Nota("LIT_NOTA").setAsString(QStringLiteral("Antes del cierre"));
        Clic(TBotonNavegador::Aplicar);
        return int(QDialog::Accepted);
    });
    frm.PGenerarNotas(nullptr, m_conexion.get(), QStringLiteral("NOTACOR1"), kForma,
                      QStringLiteral("Exportación de movimientos"), QString(), QString(),
                      QString());
    // qgetenv gives an empty value for an unset variable, so an empty one is put back by unsetting
    // it.
    if (lRaizAnterior.isEmpty())
        qunsetenv("LURIEN_ROOT");
    else
        qputenv("LURIEN_ROOT", lRaizAnterior);

    EXPECT_TRUE(guion.messages().isEmpty());
    EXPECT_EQ(lEnviadosAlGuardar, 0) << "the e-mail leaves once the server has the row";
    const QList<QJsonObject> lRecibidos = lSmtp.received();
    ASSERT_EQ(lRecibidos.size(), 1);
    const QJsonObject m = lRecibidos.first();
    // The address is the mailbox of NOTACOR2, the alternate user written in USU_ALTE, not the
    // author's own.
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray().first().toString(),
              QStringLiteral("notacor2@lurien.test"));
    EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
              QStringLiteral("Cierre de diciembre"));
    const QString lCuerpo = m[QStringLiteral("body")].toString();
    // The first note line appears in the body with its number in front, and the free text after
    // its own label.
    for (const char *lEsperado :
         {"Prioridad: Media", "1: Revisar la exportación", "Texto: ", "Antes del cierre"})
        EXPECT_TRUE(lCuerpo.contains(QString::fromUtf8(lEsperado)))
            << lEsperado << " in " << lCuerpo.toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND RMT_NOTA = 5 AND "
                     "COR_ALER = 'S' AND USU_NOTA = 'NOTACOR1'",
                     {kForma}),
              1);
}

// Mail settings of the suite's root for the loopback SMTP server, with the
// root put back when it goes.
class RaizConCorreo
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    explicit RaizConCorreo(const SmtpTestServer &pSmtp) : m_anterior(qgetenv("LURIEN_ROOT"))
    {
        QDir(m_raiz.path()).mkpath(QStringLiteral("Version"));
        QFile lIni(QDir(m_raiz.path()).filePath(QStringLiteral("Version/Textos.ini")));
        // A constructor can't use the fatal ASSERT macros, so a file that won't open is reported
        // and the set-up continues.
        EXPECT_TRUE(lIni.open(QIODevice::WriteOnly));
        lIni.write(QStringLiteral("[CORREO]\nSERVIDOR=127.0.0.1\nPORT=%1\nUSETLS=S\nCAFILE=%2\n")
                       .arg(pSmtp.port())
                       .arg(pSmtp.caFile())
                       .toUtf8());
        // The file object is still open here; its destructor writes out the rest when the
        // constructor returns, so the settings are complete by the time the object can be used.
        qputenv("LURIEN_ROOT", m_raiz.path().toLocal8Bit());
    }
    // The variable is put back before the members are destroyed, so LURIEN_ROOT doesn't point at a
    // folder that has already been removed.
    ~RaizConCorreo()
    {
        if (m_anterior.isEmpty())
            qunsetenv("LURIEN_ROOT");
        else
            qputenv("LURIEN_ROOT", m_anterior);
    }

private:
    // Removes the folder when the object goes, so the object has to be a named local that lives as
    // long as mail may be sent.
    QTemporaryDir m_raiz;
    QByteArray m_anterior;
};

// A save the server refuses (a user without the write right, a trigger)
// sends no e-mail, leaves nothing pending and keeps what the user typed on
// screen in insert state; closing then asks to save, discard or go back.
TEST_P(FrmNotasTest, ARefusedSaveSendsNothingAndKeepsTheTypedNoteUntilTheUserDecides)
{
    // The two users differ in type and in rights: NOTALEC with SN may not write and gives the
    // first refusal, while NOTAESC with SS may write and is stopped by the trigger alone.
    server().run({"user", "add", "NOTALEC", "--name", "Usuario consulta", "--company", "1",
                  "--type", "C", "--rights", "SN", "--password-stdin", "--mailbox",
                  "notalec@lurien.test", "--mailbox-password-stdin"},
                 "clave-NOTALEC\nbuzon-NOTALEC\n");
    server().run({"user", "add", "NOTAESC", "--name", "Usuario escritor", "--company", "1",
                  "--type", "D", "--rights", "SS", "--password-stdin", "--mailbox",
                  "notaesc@lurien.test", "--mailbox-password-stdin"},
                 "clave-NOTAESC\nbuzon-NOTAESC\n");
    const bool lBoSqlite = GetParam() == suitedb::Dialect::Sqlite;
    if (lBoSqlite) {
        // A run that stopped halfway may have left the trigger behind, and creating it again would
        // fail.
        Ejecutar("DROP TRIGGER IF EXISTS TRG_NOTA_RECHAZADA");
        // The trigger reacts to subjects that begin with "Prohibida", so it stops the second case
        // and leaves other notes alone.
        Ejecutar("CREATE TRIGGER TRG_NOTA_RECHAZADA BEFORE INSERT ON GN_NOTAS "
                 "WHEN NEW.TEM_NOTA LIKE 'Prohibida%' "
                 "BEGIN SELECT RAISE(ABORT, 'Tema de nota no permitido'); END");
    } else {
        // PostgreSQL needs a function for the trigger to call, and its DROP TRIGGER has to name
        // the table. OR REPLACE copes with a function left by an earlier run, as the end of the
        // test drops the trigger and not the function.
        Ejecutar("CREATE OR REPLACE FUNCTION FN_NOTA_RECHAZADA() RETURNS trigger AS $$ BEGIN "
                 "IF NEW.TEM_NOTA LIKE 'Prohibida%' THEN RAISE EXCEPTION 'Tema de nota no "
                 "permitido'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Ejecutar("DROP TRIGGER IF EXISTS TRG_NOTA_RECHAZADA ON GN_NOTAS");
        Ejecutar("CREATE TRIGGER TRG_NOTA_RECHAZADA BEFORE INSERT ON GN_NOTAS FOR EACH ROW "
                 "EXECUTE FUNCTION FN_NOTA_RECHAZADA()");
    }
    struct Caso {
        const char *nombre;
        QString usuario;
        QString tema;
        QString motivo; // part of the server's reason that the window shows
    };
    // The first case has no fixed text to look for, so its reason is checked by length alone.
    const Caso lCasos[] = {
        {"no write right", QStringLiteral("NOTALEC"), QStringLiteral("Nota rechazada"), QString()},
        {"trigger", QStringLiteral("NOTAESC"), QStringLiteral("Prohibida por regla"),
         QStringLiteral("Tema de nota no permitido")},
    };
    for (const Caso &c : lCasos) {
        SCOPED_TRACE(c.nombre);
        // Each case has its own mail server that accepts the author's mailbox, so an e-mail sent
        // by mistake would arrive and be counted.
        SmtpTestServer lSmtp(ServerMode::StartTls, c.usuario.toLower() + "@lurien.test",
                             "buzon-" + c.usuario);
        const RaizConCorreo lRaiz(lSmtp);
        m_conexion = notastest::Conectar(server(), c.usuario, "clave-" + c.usuario);
        TFrmNotas lFrm;
        const qsizetype lAntes = guion.messages().size();
        bool lBoVisibleTrasVolver = false;
        // Everything in here happens in one opening of the window: the refused save, a first
        // attempt to close that is taken back, and a second one that discards the note.
        guion.answerModal([&](QDialog &) {
            auto lControl = [&lFrm](const char *pNombre) {
                return lFrm.findChild<QWidget *>(QString::fromLatin1(pNombre));
            };
            auto *lNavegador = lFrm.findChild<TZNavegador *>(QStringLiteral("DBNvgNotas"));
            person::click(lNavegador->Boton(TBotonNavegador::Insertar));
            person::type(lControl("DBEdtTema"), c.tema);
            person::type(lControl("DBEdtNota1"), QStringLiteral("Lo que escribió"));
            person::click(lControl("DBChckBxAlerta"));
            lFrm.QryGnNotas->fieldByName("FEC_ALER")
                ->setAsDateTime(rtl::DateTime::encodeDate(2027, 1, 15));
            person::click(lControl("DBChckBxCorreo"));
            lFrm.QryGnNotas->fieldByName("USU_ALTE")->setAsString(QStringLiteral("NOTAESC"));
            // Answers the box that reports the refusal, which comes up during the click on the
            // next line.
            guion.answer(ui::MessageButton::Ok);
            person::click(lNavegador->Boton(TBotonNavegador::Aplicar));

            EXPECT_EQ(lFrm.QryGnNotas->state(), db::DataSetState::Insert);
            // No change may remain queued in the data set, or the refused row would be sent again
            // with the next save.
            EXPECT_EQ(lFrm.QryGnNotas->changeCount(), 0);
            EXPECT_EQ(qobject_cast<QLineEdit *>(lControl("DBEdtTema"))->text(), c.tema);
            EXPECT_EQ(qobject_cast<QLineEdit *>(lControl("DBEdtNota1"))->text(),
                      QStringLiteral("Lo que escribió"));
            EXPECT_EQ(lFrm.QryGnNotas->fieldByName("COR_ALER")->asString(), QStringLiteral("S"));

            // Closing asks; "Cancelar" goes back to the note, "No" discards it.
            guion.answer(ui::MessageButton::Cancel);
            // Escape stands for closing the window. The answer is queued first because the
            // question comes up during the key press.
            person::press(lControl("DBEdtTema"), Qt::Key_Escape);
            // Noted after "Cancelar" and checked once the dialog has ended: the window must still
            // have been open at this point.
            lBoVisibleTrasVolver = lFrm.isVisible();
            EXPECT_EQ(lFrm.QryGnNotas->state(), db::DataSetState::Insert);
            guion.answer(ui::MessageButton::No);
            person::press(lControl("DBEdtTema"), Qt::Key_Escape);
            EXPECT_FALSE(lFrm.isVisible());
            return int(QDialog::Rejected);
        });
        lFrm.PGenerarNotas(nullptr, m_conexion.get(), c.usuario, kForma,
                           QStringLiteral("Exportación de movimientos"), QString(), QString(),
                           QString());
        EXPECT_TRUE(lBoVisibleTrasVolver);
        const QList<ui::ShownMessage> lMensajes = guion.messages().mid(lAntes);
        // One box for the refused save and one question for each of the two attempts to close.
        ASSERT_EQ(lMensajes.size(), 3);
        EXPECT_TRUE(lMensajes[0].text.startsWith(
            QStringLiteral("La nota no fue guardada y sigue en edición.\n")))
            << lMensajes[0].text.toStdString();
        // The fixed sentence with its line break has 44 characters, so a text longer than 45 must
        // carry something after it.
        EXPECT_GT(lMensajes[0].text.size(), 45) << "the server's reason follows";
        if (!c.motivo.isEmpty()) {
            EXPECT_TRUE(lMensajes[0].text.contains(c.motivo)) << lMensajes[0].text.toStdString();
        }
        EXPECT_EQ(lMensajes[0].caption, QStringLiteral("Exportación de movimientos"));
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(lMensajes[i].text,
                      QStringLiteral("La nota tiene cambios que no se han guardado.\n"
                                     "Desea guardarlos?"));
            EXPECT_EQ(lMensajes[i].buttons,
                      ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel);
        }
        EXPECT_TRUE(lSmtp.received().isEmpty()) << "no e-mail announces a note not kept";
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND TEM_NOTA = ?",
                         {kForma, c.tema}),
                  0);
        // A refused save does not count as a change, even though the user pressed the save button.
        EXPECT_FALSE(lFrm.gBoModificado);
    }
    // The trigger sits on the shared table and would act on notes of later tests, so it is removed
    // here.
    if (lBoSqlite)
        Ejecutar("DROP TRIGGER TRG_NOTA_RECHAZADA");
    else
        Ejecutar("DROP TRIGGER TRG_NOTA_RECHAZADA ON GN_NOTAS");
}

// Out of memory while an attachment is read for the e-mail: the save stays,
// the send error box says why.
TEST_P(FrmNotasTest, AMailThatRunsOutOfMemoryKeepsTheSave)
{
    server().run({"user", "add", "NOTAMEM", "--name", "Usuario memoria", "--company", "1", "--type",
                  "D", "--rights", "SS", "--password-stdin", "--mailbox", "notamem@lurien.test",
                  "--mailbox-password-stdin"},
                 "clave-NOTAMEM\nbuzon-NOTAMEM\n");
    // Note 4 is the one with attachments, which the e-mail has to read; its author becomes the
    // user who logs in below.
    Ejecutar("UPDATE GN_NOTAS SET USU_NOTA = 'NOTAMEM' WHERE FOR_NOTA = ? AND RMT_NOTA = 4",
             {kForma});
    SmtpTestServer lSmtp(ServerMode::StartTls, QStringLiteral("notamem@lurien.test"),
                         QStringLiteral("buzon-NOTAMEM"));
    const RaizConCorreo lRaiz(lSmtp);
    m_conexion =
        notastest::Conectar(server(), QStringLiteral("NOTAMEM"), QStringLiteral("clave-NOTAMEM"));
    // Takes effect for as long as it exists, so it is created before the window opens and kept to
    // the end of the test. It also records which files are opened, and in what order.
    const notastest::AdjuntosQueFallan lSinMemoria(notastest::AdjuntosQueFallan::Falla::SinMemoria,
                                                   64 * 1024);
    guion.answerModal([&](QDialog &) {
        frm.show();
        // This lambda returns a value, which rules out the fatal ASSERT macros.
        EXPECT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(4)));
        Clic(TBotonNavegador::Editar);
        Nota("ALE_NOTA").setAsString(QStringLiteral("S"));
        Nota("FEC_ALER").setAsDateTime(rtl::DateTime::encodeDate(2027, 1, 15));
        Nota("COR_ALER").setAsString(QStringLiteral("S"));
        Nota("USU_ALTE").setAsString(QStringLiteral("DEMOC"));
        Nota("DES_NOT2").setAsString(QStringLiteral("Guardada sin memoria"));
        Clic(TBotonNavegador::Aplicar);
        // Browse state shows that the save itself was completed although the e-mail failed.
        EXPECT_EQ(frm.QryGnNotas->state(), db::DataSetState::Browse);
        return int(QDialog::Accepted);
    });
    frm.PGenerarNotas(nullptr, m_conexion.get(), QStringLiteral("NOTAMEM"), kForma,
                      QStringLiteral("Exportación de movimientos"), QString(), QString(),
                      QString());
    // Both are checked before sending; the first read runs out of memory.
    EXPECT_EQ(lSinMemoria.abiertos(),
              (QStringList{"/datos/uno.pdf", "/datos/dos.xls", "/datos/uno.pdf"}));
    ASSERT_EQ(guion.messages().size(), 1);
    EXPECT_EQ(guion.messages().first().text,
              QStringLiteral("Error enviando correo electrónico. \nEOutOfMemory: Memoria "
                             "insuficiente para enviar el correo."));
    EXPECT_EQ(guion.messages().first().caption, QStringLiteral("Exportación de movimientos"));
    // A message with an unread attachment must not go out in part.
    EXPECT_TRUE(lSmtp.received().isEmpty());
    // The failed e-mail doesn't undo the change, so the caller still hears that a note was saved.
    EXPECT_TRUE(frm.gBoModificado);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ? AND RMT_NOTA = 4 AND "
                     "DES_NOT2 = 'Guardada sin memoria' AND COR_ALER = 'S'",
                     {kForma}),
              1);
}

// Nothing is cut without a word: a key longer than its column, a record
// without a key and a path longer than its column are refused, naming the
// field, and nothing is stored.
TEST_P(FrmNotasTest, LongValuesAndANullKeyAreRefusedAndNothingCutIsStored)
{
    const QString lStClaveLarga = QString(300, QLatin1Char('7'));
    struct Caso {
        const char *nombre;
        QString clave;
        QString aviso;
    };
    // The limit for the key is 255 and 300 characters are given. In the second case the column is
    // named but its value is null, which differs from a form-level note, where the column is empty
    // as well.
    const Caso lCasos[] = {
        {"key of 300", lStClaveLarga,
         QStringLiteral("El campo CON_CAMP admite 255 caracteres y el valor tiene 300.")},
        {"null key", QString(),
         QStringLiteral("El registro no tiene valor en el campo Identificación: la nota no se "
                        "puede guardar.")},
    };
    for (const Caso &c : lCasos) {
        SCOPED_TRACE(c.nombre);
        const qsizetype lAntes = guion.messages().size();
        QString lStTemaInicial;
        TFrmNotas lFrm;
        guion.answerModal([&](QDialog &) {
            auto *lNavegador = lFrm.findChild<TZNavegador *>(QStringLiteral("DBNvgNotas"));
            person::click(lNavegador->Boton(TBotonNavegador::Insertar));
            // Read before anything is typed: a key that fits becomes the subject, as with 1234 in
            // the first test, while one that is too long or null must leave it empty.
            lStTemaInicial = lFrm.QryGnNotas->fieldByName("TEM_NOTA")->asString();
            person::type(lFrm.findChild<QWidget *>(QStringLiteral("DBEdtTema")),
                         QStringLiteral("Clave del registro"));
            person::click(lNavegador->Boton(TBotonNavegador::Aplicar));
            // The refusal leaves the new note in insert state, so it is cancelled here before the
            // dialog ends.
            EXPECT_EQ(lFrm.QryGnNotas->state(), db::DataSetState::Insert);
            lFrm.QryGnNotas->cancel();
            return int(QDialog::Rejected);
        });
        lFrm.PGenerarNotas(nullptr, m_conexion.get(), kUsuario, kFormaVacia,
                           QStringLiteral("Exportación"), QStringLiteral("COD_EMPL"),
                           QStringLiteral("Identificación"), c.clave);
        EXPECT_TRUE(lStTemaInicial.isEmpty()) << "no subject cut from the key";
        const QList<ui::ShownMessage> lMensajes = guion.messages().mid(lAntes);
        ASSERT_EQ(lMensajes.size(), 1);
        EXPECT_EQ(lMensajes[0].text, c.aviso);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ?", {kFormaVacia}), 0);

    const QString lStRutaLarga =
        QStringLiteral("/datos/") + QString(290, QLatin1Char('a')) + QStringLiteral(".pdf");
    // 7 characters of folder, 290 letters and 4 of extension make 301, the number that the message
    // must quote.
    ASSERT_EQ(lStRutaLarga.size(), 301);
    const qsizetype lAntes = guion.messages().size();
    ConVentana([&] {
        ASSERT_TRUE(frm.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), rtl::Variant(4)));
        frm.QryGnNfile->append();
        guion.answerFile(lStRutaLarga);
        frm.DBGrid2EditButtonClick();
        // The path must be refused whole: a cut one would point to another file.
        EXPECT_TRUE(frm.QryGnNfile->fieldByName("RUT_FILE")->isNull());
        frm.QryGnNfile->cancel();
    });
    const QList<ui::ShownMessage> lMensajes = guion.messages().mid(lAntes);
    ASSERT_EQ(lMensajes.size(), 1);
    EXPECT_EQ(lMensajes[0].text,
              QStringLiteral("El campo Archivos (RUT_FILE) admite 250 caracteres y el valor "
                             "tiene 301."));
    EXPECT_EQ(lMensajes[0].caption, QStringLiteral("Exportación de movimientos"));
    // The cancelled row was not stored, so the two seeded attachments remain.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_NFILE WHERE FOR_NOTA = ?", {kForma}), 2);
}

TEST_P(FrmNotasTest, OneNoteOfTheCallerIsShownAndPrintedAlone)
{
    QTemporaryDir lDir;
    const QString lStPdf = lDir.filePath(QStringLiteral("nota.pdf"));
    QList<bool> lVisibles;
    guion.answerModal([&](QDialog &) {
        frm.show();
        // Walks through the navigator's buttons by position, so the expected list below depends on
        // the order of TBotonNavegador.
        for (int i = 0; i < kInBotonesNavegador; ++i)
            lVisibles << Control<TZNavegador>("DBNvgNotas")->BotonVisible(TBotonNavegador(i));
        EXPECT_EQ(frm.QryGnNotas->recordCount(), 1);
        ExportarVistaPrevia(lStPdf);
        QTest::mouseClick(Control("SpeedButton1"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    // User and form are passed in small letters although the rows hold DEMOC and FrmVentanaNotas,
    // so the search must ignore case.
    frm.PGenerarNotaUnica(nullptr, m_conexion.get(), QStringLiteral("democ"), kForma.toLower(),
                          QStringLiteral("Exportación"), QString(), QString(), QString(), 1);
    // Positions 5 to 8, counted from zero, are the four buttons that stay visible when a single
    // note is shown.
    EXPECT_EQ(lVisibles, (QList<bool>{false, false, false, false, false, true, true, true, true,
                                      false, false, false}));
    // The title is the form's name just as it was passed, in small letters. The preview opened
    // inside this window, and yet the window is the last entry in the list.
    EXPECT_EQ(guion.modals().last().windowTitle, kForma.toLower());
    const QString lStTexto = TextoPdf(lStPdf);
    EXPECT_TRUE(lStTexto.contains(QStringLiteral("Revisar cierre"))) << lStTexto.toStdString();
    // The form's other note must not reach the paper, so the report follows the same limit as the
    // window.
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("Con archivos"))) << lStTexto.toStdString();
}

TEST_P(FrmNotasTest, EmployeesOfANoteAreNamedFromTheirContracts)
{
    // SetUp doesn't touch these tables, so rows from an earlier run are removed here before the
    // employees are inserted again.
    Ejecutar("DELETE FROM GN_CONOT WHERE UPPER(FOR_NOTA) LIKE 'FRMVENTANA%'");
    Ejecutar("DELETE FROM NM_CONTR WHERE COD_EMPL IN (77000001, 77000002)");
    Ejecutar("DELETE FROM BI_EMPLE WHERE COD_EMPL IN (77000001, 77000002)");
    Ejecutar("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES "
             "(1, 77000001, 'Ana', 'Ruiz'), (1, 77000002, 'Luis', 'Paz')");
    // The two contracts differ in IND_ACTI: 'A' makes the first employee's active, while 'R'
    // leaves the second without an active one.
    Ejecutar("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI) VALUES "
             "(1, 77000001, 1, 'A'), (1, 77000002, 1, 'R')");
    ConVentana([&] {
        ASSERT_TRUE(frm.QryGnConot->active());
        SClientDataSet &lEmpleados = *frm.QryGnConot;

        frm.QryGnNotas->edit();
        // Refused without a word while the note is being edited.
        EXPECT_THROW(lEmpleados.append(), rtl::Abort);
        EXPECT_EQ(lEmpleados.state(), db::DataSetState::Browse);
        frm.QryGnNotas->cancel();

        lEmpleados.append();
        // The new row is tied to the note that the window is on; number, state and time are filled
        // in by the append itself.
        EXPECT_EQ(lEmpleados.fieldByName("RMT_NOTA")->asInteger(), frm.FRMT_NOTA);
        EXPECT_EQ(Texto(*lEmpleados.fieldByName("ACT_ESTA")), QStringLiteral("A"));
        EXPECT_FALSE(lEmpleados.fieldByName("ACT_HORA")->isNull());
        // Setting the employee's code looks up the contract and fills in the company, 1 here, and
        // the name, surname first.
        lEmpleados.fieldByName("COD_EMPL")->setAsFloat(77000001);
        EXPECT_EQ(lEmpleados.fieldByName("COD_EMPR")->asInteger(), 1);
        EXPECT_EQ(Texto(*lEmpleados.fieldByName("DtfNmbEmpleado")), QStringLiteral("Ruiz Ana"));
        lEmpleados.cancel();

        // Without an active contract the company is not taken; the name shows.
        lEmpleados.append();
        // Company 3 is not the one in the contract, so finding it unchanged proves that an
        // inactive contract doesn't overwrite the field.
        lEmpleados.fieldByName("COD_EMPR")->setAsInteger(3);
        lEmpleados.fieldByName("COD_EMPL")->setAsFloat(77000002);
        EXPECT_EQ(lEmpleados.fieldByName("COD_EMPR")->asInteger(), 3);
        EXPECT_EQ(Texto(*lEmpleados.fieldByName("DtfNmbEmpleado")), QStringLiteral("Paz Luis"));
        // The employee is registered in company 1, so the row is stored with that company and its
        // name can be found again on reloading.
        lEmpleados.fieldByName("COD_EMPR")->setAsInteger(1);
        lEmpleados.post();
    });
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM GN_CONOT WHERE COD_EMPL = 77000002 AND ACT_ESTA = "
                     "'A' AND ACT_USUA = 'DEMOC'"),
              1);
    // Opening the data set again after the window has closed shows that the name is worked out for
    // stored rows too, not just while a code is being entered.
    frm.QryGnConot->close();
    frm.QryGnConot->params().paramByName("FOR_NOTA").setAsString(kForma);
    frm.QryGnConot->open();
    ASSERT_EQ(frm.QryGnConot->recordCount(), 1);
    EXPECT_EQ(Texto(*frm.QryGnConot->fieldByName("DtfNmbEmpleado")), QStringLiteral("Paz Luis"));
}

TEST_P(FrmNotasTest, TheNoteShownByPVerNotaIsPrintedAlone)
{
    const QString lFormaMayusculas = kForma.toUpper();
    Ejecutar("UPDATE GN_NOTAS SET FOR_NOTA = ? WHERE FOR_NOTA = ?", {lFormaMayusculas, kForma});
    QTemporaryDir lDir;
    const QString lStPdf = lDir.filePath(QStringLiteral("vista.pdf"));
    guion.answerModal([&](QDialog &) {
        frm.show();
        // Queued from inside the window's own answer, so it is the next dialog, the print preview,
        // that takes it.
        ExportarVistaPrevia(lStPdf);
        QTest::mouseClick(Control("SpeedButton1"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    // Printing is not a change, so the result is "N".
    EXPECT_EQ(frm.PVerNota(nullptr, m_conexion.get(), QStringLiteral("OTRO"), lFormaMayusculas, 4),
              QStringLiteral("N"));
    const QString lStTexto = TextoPdf(lStPdf);
    EXPECT_TRUE(lStTexto.contains(QStringLiteral("Con archivos"))) << lStTexto.toStdString();
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("Revisar cierre"))) << lStTexto.toStdString();
}

TEST_P(FrmNotasTest, TheNotesButtonOfAFormOpensThisWindow)
{
    QWidget lForma;
    // The button belongs to lForma, which deletes it.
    TZNotas *lBoton = new TZNotas(&lForma);
    lBoton->SetServidor(m_conexion.get());
    lBoton->SetUsuario(kUsuario);
    lBoton->SetForma(kForma);
    lBoton->SetTituloForma(QStringLiteral("Exportación de movimientos"));
    int lNotas = -1;
    // The window here is one that the button opens itself, not the fixture's frm, which is why it
    // is recovered by a cast. RegistrarFrmNotas in SetUp makes sure that it is this class.
    guion.answerModal([&](QDialog &pVentana) {
        auto *lFrm = qobject_cast<TFrmNotas *>(&pVentana);
        EXPECT_NE(lFrm, nullptr);
        if (lFrm)
            lNotas = lFrm->QryGnNotas->recordCount();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(lBoton, Qt::LeftButton);
    // Both seeded notes are listed, so the button passed its connection, user and form on to the
    // window.
    EXPECT_EQ(lNotas, 2);
    ASSERT_EQ(guion.modals().size(), 1);
    EXPECT_EQ(guion.modals().first().objectName, QStringLiteral("FrmNotas"));
    EXPECT_EQ(guion.modals().first().windowTitle, QStringLiteral("Exportación de movimientos"));
    // Read after the window has closed: the button must still know that its form has notes.
    EXPECT_TRUE(lBoton->MuestraNotas());
    EXPECT_TRUE(lBoton->ExistenNotas());
    EXPECT_TRUE(guion.messages().isEmpty());
}

// Runs each test once per engine. Inside a test GetParam() tells which one it is, for the SQL that
// differs and for taking the pictures once.
INSTANTIATE_TEST_SUITE_P(Engines, FrmNotasTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
