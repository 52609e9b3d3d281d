// The process form shell's layout and its handlers: errors to the suite's
// error window, the text and XML export of the grid's rows, help through
// help.ini, the Tab key, resizing, hints, the about box, the flags menu and
// the modal notices.

#include "FormaProcesosFixture.h"

#include "DialogScreenshot.h"
#include "PersonInput.h"

#include "controls/ZsCmCod.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "notes/ZNotas.h"
#include "qbe/forms/ZDBQBE.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/TextFile.h"
#include "ui/Guard.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "ui/DBGrid.h"
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <stdexcept>

using namespace formaprocesos;

namespace
{

// The tests of this file start from a form without a session, so they need no server; the false
// given to the base picks TFrmSinSesion, whose FormCreate does nothing.
class FormaProcesosTest : public ::testing::Test, protected FormaProcesosBase
{
protected:
    FormaProcesosTest() : FormaProcesosBase(false) {}
};

// Gives the texts in menu order with their "&" shortcut marks, so comparing the list checks order
// and shortcut keys at once.
QStringList Acciones(const QMenu *pMenu)
{
    QStringList lArTextos;
    for (const QAction *lAccion : pMenu->actions())
        lArTextos << lAccion->text();
    return lArTextos;
}

TEST_F(FormaProcesosTest, TheStoredLayoutHasTheNamesAndSizes)
{
    TFrmFormaProcesos &f = *m_forma;
    EXPECT_EQ(f.objectName(), "FrmFormaProcesos");
    // The stored size is read before show(), while nothing has had a chance to lay the form out
    // again.
    EXPECT_EQ(f.size(), QSize(674, 477));
    EXPECT_EQ(f.font().family(), "Tahoma");
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Layouts settle only once the form is shown and its events are processed; the heights and
    // widths below would be unreliable before that.
    f.show();
    QApplication::processEvents();

    EXPECT_EQ(f.GridPanel1->height(), 63);
    EXPECT_EQ(f.PnlLurieN->width(), 185);
    EXPECT_EQ(f.cmbEmpresa->width(), 441);
    EXPECT_FALSE(f.cmbEmpresa->isEditable());
    EXPECT_EQ(f.NotasLurien->size(), QSize(28, 28));
    EXPECT_EQ(f.NotasLurien->toolTip(), "Notas Lurien");
    EXPECT_TRUE(f.ImgLurieN->hasScaledContents());
    EXPECT_FALSE(f.ImgLurieN->pixmap().isNull());
    EXPECT_EQ(f.PnlOkCancel->size(), QSize(238, 43));
    EXPECT_EQ(f.ZSDBQbe1->text(), "&Selección");
    EXPECT_EQ(f.ZSDBQbe1->toolTip(), "Selección y ordenamientos");
    EXPECT_FALSE(f.ZSDBQbe1->PermiteFiltro());
    EXPECT_EQ(f.BitBtnAcepta->text(), "&Aceptar");
    EXPECT_EQ(f.BitBtnAcepta->toolTip(), "Aceptar proceso");
    EXPECT_TRUE(f.BitBtnAcepta->isDefault());
    EXPECT_EQ(f.BitBtnAyuda->text(), "Ay&uda");
    // With the form already shown, isVisible() false means the button itself is hidden, not merely
    // that its parent is.
    EXPECT_FALSE(f.BitBtnAyuda->isVisible());
    EXPECT_EQ(f.BitBtnCancela->text(), "&Cancelar");
    EXPECT_FALSE(f.BitBtnCancela->isVisible());
    EXPECT_EQ(f.ScBFrm->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.ScBFrm->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(f.ProgressBar1, nullptr);
    EXPECT_EQ(f.PnlStatus->height(), 22);
    EXPECT_EQ(f.PD->width(), 266);
    EXPECT_EQ(f.PnlMotor->width(), 11);
    // The status bar fills the bottom of the form.
    EXPECT_EQ(f.PnlStatus->geometry().bottom(), f.height() - 1);

    const QList<QAction *> lMenus = f.MnMnuPrincipal->actions();
    // Fatal, because the at() calls below must not go past the end of the list.
    ASSERT_EQ(lMenus.size(), 3);
    EXPECT_EQ(lMenus.at(0)->text(), "E&xportar Datos");
    EXPECT_EQ(Acciones(f.MnuExportar), QStringList({"&Texto", "&XML"}));
    EXPECT_EQ(lMenus.at(1)->text(), "&Parámetros");
    EXPECT_EQ(Acciones(f.MnuParametros), QStringList({"Vane&Flags", "Librerías Vinculadas"}));
    EXPECT_EQ(f.MnuParametros->actions().at(1)->objectName(), "MnuParametrosDependInfo");
    // Compared as a pointer: the third entry has to be this very action, whatever its text.
    EXPECT_EQ(lMenus.at(2), f.Vacio01);
    ASSERT_TRUE(gLstComponentes);
    EXPECT_NE(gLstComponentes->ItemByName(QStringLiteral("MnuParametrosDependInfo")), nullptr);

    // Only the ends are trimmed, so the two spaces before "=" are part of the expected command.
    EXPECT_EQ(f.QryGnUempr->commandText().trimmed(),
              "select * from gn_uempr where cod_usua  = :P_COD_USUA");
    EXPECT_EQ(f.QryGnUempr->providerName(), "DtsPGnUempr");
    EXPECT_EQ(f.CdsTemporal->providerName(), "DtsPTemporal");
    EXPECT_EQ(f.CdsGnEmpre->providerName(), "DtsGnEmpre");
    EXPECT_EQ(f.CdsGnEmpre->fieldByName("NOM_EMPR")->size(), 80);
    // The property must hold the form's own connection object, since that is where the data set
    // gets its provider from.
    EXPECT_EQ(f.CdsGnEmpre->property("remoteServer").value<QObject *>(), f.DCOMCnction);
}

TEST_F(FormaProcesosTest, DestroyingTheFormFreesTheMenuItemsItAdded)
{
    // A QPointer turns null when its object is destroyed, so it can tell whether the menu item
    // died with the form.
    QPointer<QObject> lMenu =
        gLstComponentes->ItemByName(QStringLiteral("MnuParametrosDependInfo"));
    ASSERT_TRUE(lMenu);
    // Only the form is freed and the application lives on, so the item cannot have vanished merely
    // because everything was torn down. The global list must be gone as well.
    m_aplicacion->free(m_forma);
    EXPECT_FALSE(lMenu);
    EXPECT_FALSE(gLstComponentes);
}

TEST_F(FormaProcesosTest, TheDatabaseCaptionAndTheEngineColour)
{
    EXPECT_EQ(TFrmFormaProcesos::TextoBaseDatos("PG", "suite", "db:5432", "DCOM"),
              "    Motor :PG  Base: suite  Servidor: db:5432     Protocolo: DCOM");
    // For ORA the second argument is shown as the server and the base stays blank: "suite" moves
    // to Servidor and "db" does not appear. For PG both arguments are shown in their own place.
    EXPECT_EQ(TFrmFormaProcesos::TextoBaseDatos("ORA", "suite", "db", "NET"),
              "    Motor :ORA  Base:                Servidor: suite     Protocolo: NET");
    struct Caso {
        QString motor;
        bool traza;
        QColor color;
    };
    // The trace flag wins over the engine: PG is green and SQLITE teal without it, and both turn
    // to the same yellow with it.
    const Caso casos[] = {
        {"ORA", false, QColor(255, 0, 0)}, {"MSSQL", false, QColor(0, 0, 255)},
        {"PG", false, QColor(0, 128, 0)},  {"SQLITE", false, QColor(0, 128, 128)},
        {"PG", true, QColor(255, 255, 6)}, {"SQLITE", true, QColor(255, 255, 6)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TFrmFormaProcesos::ColorMotor(c.motor, c.traza), c.color)
            << c.motor.toStdString() << c.traza;
}

TEST_F(FormaProcesosTest, ResizingCentresTheButtonPanel)
{
    m_forma->show();
    // The odd width checks the rounding: (901 - 238) / 2 is 331 in whole pixels. The others give
    // 218 and 281.
    for (int lInAncho : {674, 800, 901}) {
        m_forma->resize(lInAncho, 477);
        QApplication::processEvents();
        // Checked first, because a minimum size larger than the requested width would keep the
        // form wider and make the centring check misleading. The message prints the minimum hints
        // that could cause it.
        EXPECT_EQ(m_forma->width(), lInAncho) << m_forma->minimumSizeHint().width() << " "
                                              << m_forma->GridPanel1->minimumSizeHint().width()
                                              << " " << m_forma->PnlMenu->minimumSizeHint().width();
        EXPECT_EQ(m_forma->PnlOkCancel->x(), (lInAncho - 238) / 2) << lInAncho;
        // Between the scroll box and the progress bar.
        EXPECT_GE(m_forma->PnlOkCancel->y(), m_forma->ScBFrm->geometry().bottom());
        EXPECT_LE(m_forma->PnlOkCancel->geometry().bottom(), m_forma->Panel3->y());
    }
}

TEST_F(FormaProcesosTest, TheHostsFrameLimitsTheSize)
{
    // The height comes first, then the width. The form may take 18 pixels less than the height and
    // 2 less than the width: 600 gives 582 and 800 gives 798. CambiarAltura takes off the same 18.
    m_forma->CambiarTamano(600, 800);
    EXPECT_EQ(m_forma->maximumHeight(), 582);
    EXPECT_EQ(m_forma->maximumWidth(), 798);
    m_forma->CambiarAltura(500);
    EXPECT_EQ(m_forma->maximumHeight(), 482);
}

TEST_F(FormaProcesosTest, HintsGoToTheFirstStatusPanel)
{
    // Kept because both an empty hint and leaving a control must bring this text back.
    const QString lStInicial = m_forma->PD->text();
    // Wires the path under test: setHint calls this handler, and MostrarAyuda then writes the
    // application's hint into the panel.
    m_aplicacion->setOnHint([this] { m_forma->MostrarAyuda(); });
    m_aplicacion->setHint(QStringLiteral("Ayuda del control"));
    EXPECT_EQ(m_forma->PD->text(), "Ayuda del control");
    m_aplicacion->setHint(QString());
    EXPECT_EQ(m_forma->PD->text(), lStInicial);

    // A tool tip of spaces counts as none, so entering this label must leave the previous
    // control's hint in the panel.
    QLabel lSinAyuda(QStringLiteral("x"));
    lSinAyuda.setToolTip(QStringLiteral("   "));
    m_forma->ObjectMouseEnter(m_forma->NotasLurien);
    EXPECT_EQ(m_forma->PD->text(), "Notas Lurien");
    m_forma->ObjectMouseEnter(&lSinAyuda);
    EXPECT_EQ(m_forma->PD->text(), "Notas Lurien");
    m_forma->ObjectMouseLeave(m_forma->NotasLurien);
    EXPECT_EQ(m_forma->PD->text(), lStInicial);
}

TEST_F(FormaProcesosTest, TabMovesTheFocusExceptInADataGrid)
{
    // The controls go into the content of the scroll box, where a process form has its own. Their
    // parent owns them, so the test deletes none.
    auto *lLayout = new QVBoxLayout(m_forma->ScBFrmContenido);
    auto *lPrimero = new QLineEdit;
    auto *lMemo = new QPlainTextEdit;
    auto *lTercero = new QLineEdit;
    auto *lRejilla = new ui::DBGrid;
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget *lControl : {static_cast<QWidget *>(lPrimero), static_cast<QWidget *>(lMemo),
                              static_cast<QWidget *>(lTercero), static_cast<QWidget *>(lRejilla)})
        lLayout->addWidget(lControl);
    // Keyboard focus only works in an active window, so the form has to be active before any click
    // or key.
    person::showActive(m_forma);

    person::click(lMemo);
    // A plain text editor normally inserts a tab character. The focus moving on and the text
    // staying empty show that the form took the key first.
    person::press(lMemo, Qt::Key_Tab);
    EXPECT_TRUE(lTercero->hasFocus());
    EXPECT_TRUE(lMemo->toPlainText().isEmpty()); // the key was consumed
    // Qt reports Shift+Tab as a key of its own, Backtab, and the form must treat it as a step
    // backwards.
    person::press(lTercero, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(lMemo->hasFocus());

    // The grid's own view has the focus: the grid keeps the key.
    lRejilla->view()->setFocus();
    // FormKeyPress is called directly here to see its result: false leaves the key to the control
    // that has the focus.
    QKeyEvent lTab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(m_forma->FormKeyPress(&lTab));
    // Outside a grid, any key but the tab ones must also be left alone, here an A in a line edit.
    QKeyEvent lOtra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    lPrimero->setFocus();
    EXPECT_FALSE(m_forma->FormKeyPress(&lOtra));
}

// --- help -----------------------------------------------------------------------

class AyudaTest : public FormaProcesosTest
{
protected:
    void EscribirAyuda(const QString &pStContenido)
    {
        // QFile creates no folders, so Version has to be made first. LURIEN_ROOT points at this
        // scratch root, so the form reads this file even though its messages name the path under
        // c:\Lurien.
        QDir().mkpath(m_entorno.Raiz() + "/Version");
        QFile lArchivo(m_entorno.Raiz() + "/Version/help.ini");
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        lArchivo.write(pStContenido.toUtf8());
    }
};

TEST_F(AyudaTest, AMissingHelpFileShowsItsMessageAndChangesNothingElse)
{
    // An earlier value is planted so that the test can see it survive the failed attempt.
    m_aplicacion->setHelpFile(QStringLiteral("anterior.chm"));
    const QString lStPD = m_forma->PD->text();
    m_forma->BitBtnAyudaClick();

    ASSERT_EQ(m_guion->messages().size(), 1);
    // The message breaks its line with a lone carriage return, which is part of the expected text.
    EXPECT_EQ(m_guion->messages().at(0).text,
              "Archivo c:\\Lurien\\Version\\help.ini\rNo Existe en el Disco Duro!!");
    EXPECT_EQ(m_guion->messages().at(0).kind, ui::MessageKind::Information);
    EXPECT_EQ(m_aplicacion->helpFile(), "anterior.chm");
    EXPECT_EQ(m_forma->PD->text(), lStPD);
    EXPECT_TRUE(m_guion->openedFiles().isEmpty());
    EXPECT_TRUE(m_guion->modals().isEmpty());
}

TEST_F(AyudaTest, AModuleWithoutItsKeyIsNamedInTheMessage)
{
    // The file exists and has the section, but only a key of another module. The key looked for is
    // OR, as the message says.
    EscribirAyuda(QStringLiteral("[AYUDAS]\nNM=nomina.chm\n"));
    m_forma->BitBtnAyudaClick();
    ASSERT_EQ(m_guion->messages().size(), 1);
    EXPECT_EQ(m_guion->messages().at(0).text,
              "No Existe Seccion en Archivo c:\\Lurien\\Version\\help.ini\rPara Modulo OR");
    EXPECT_TRUE(m_aplicacion->helpFile().isEmpty());
}

TEST_F(AyudaTest, TheModulesHelpFileIsShown)
{
    EscribirAyuda(QStringLiteral("[AYUDAS]\nOR=/ayudas/orvalt.chm\n"));
    QString lStMostrado;
    // Stands in for the help viewer: it records the file asked for, and true reports the request
    // as handled.
    m_aplicacion->setHelpHandler([&lStMostrado](const QString &pStArchivo, int) {
        lStMostrado = pStArchivo;
        return true;
    });
    // The help button is hidden unless a process shows it.
    m_forma->BitBtnAyuda->show();
    person::showActive(m_forma);
    person::click(m_forma->BitBtnAyuda);
    EXPECT_TRUE(m_guion->messages().isEmpty());
    // Two separate effects: the application keeps the file as its help file, and the viewer is
    // asked for that same file.
    EXPECT_EQ(m_aplicacion->helpFile(), "/ayudas/orvalt.chm");
    EXPECT_EQ(lStMostrado, "/ayudas/orvalt.chm");
}

// --- export of the grid's rows ------------------------------------------------

class ExportarTest : public FormaProcesosTest
{
protected:
    void SetUp() override
    {
        // The fields cover what the export has to tell apart: ordinary columns, the audit columns
        // ACT_USUA and act_esta, one of them in lower case, and a calculated one.
        m_datos.addField(db::FieldDef{"COD_EMPR", db::FieldType::SmallInt});
        m_datos.addField(db::FieldDef{"NOM_TERC", db::FieldType::String, 20});
        m_datos.addField(db::FieldDef{"VAL_TRAN", db::FieldType::Float});
        m_datos.addField(db::FieldDef{"ACT_USUA", db::FieldType::String, 8});
        m_datos.addField(db::FieldDef{"act_esta", db::FieldType::String, 1});
        db::Field *lDoble = m_datos.addField(db::FieldDef{"DOBLE", db::FieldType::Float});
        // The kind is set before createDataSet(), and the records below give only five values,
        // since the sixth field is computed: 12.5 in VAL_TRAN makes DOBLE 25.
        lDoble->setFieldKind(db::FieldKind::Calculated);
        m_datos.onCalcFields = [](db::DataSet &d) {
            d.fieldByName("DOBLE")->setAsFloat(d.fieldByName("VAL_TRAN")->asFloat() * 2);
        };
        m_datos.createDataSet();
        m_datos.appendRecord({qint16(1), QStringLiteral("Peña Ñandú"), 12.5, "DEMOC", "A"});
        m_datos.appendRecord({qint16(1), QStringLiteral("Ruiz"), -3.0, "DEMOD", "M"});
        // The empty name and the zero check that such values still take their place in a line,
        // giving "2", two tabs and "0".
        m_datos.appendRecord({qint16(2), QString(), 0.0, "DEMOA", "A"});
        m_datos.first();
        m_datos.next(); // the user is on the second row
        m_forma->DtsFrm->setDataSet(&m_datos);
        // A global shared by the tests of this process, so it is set here and put back in
        // TearDown.
        gBoTodosLosCampos = false;
    }
    void TearDown() override { gBoTodosLosCampos = false; }

    // Reads the file with the suite's own text reader, so letters and line ends are already
    // converted; the raw bytes need a check of their own.
    QStringList Lineas(const QString &pStArchivo)
    {
        rtl::TextFileReader lLector;
        lLector.open(pStArchivo);
        QStringList lArLineas;
        QString lStLinea;
        while (lLector.readLine(lStLinea))
            lArLineas << lStLinea;
        return lArLineas;
    }

    db::ClientDataSet m_datos;
};

TEST_F(ExportarTest, TextWritesOneLinePerRowOfTheExportedFields)
{
    const QString lStArchivo = m_entorno.Archivo("filas.txt");
    // The file name has to be queued before the action runs, because the save dialog takes its
    // answer from the script.
    m_guion->answerFile(lStArchivo);
    m_forma->Texto1->trigger();

    ASSERT_EQ(m_guion->fileDialogs().size(), 1);
    EXPECT_EQ(m_guion->fileDialogs().at(0).mode, ui::FileDialogMode::Save);
    EXPECT_EQ(m_guion->fileDialogs().at(0).options.defaultExt, "txt");
    EXPECT_EQ(m_guion->fileDialogs().at(0).options.filter, "*.txt|Texto");
    EXPECT_EQ(m_guion->fileDialogs().at(0).options.title, "LurieN - Exportar ");
    // Without the audit columns and the calculated field, in the data set's order.
    const QStringList lArEsperadas = {
        QStringLiteral("1\tPeña Ñandú\t12.5"),
        QStringLiteral("1\tRuiz\t-3"),
        QStringLiteral("2\t\t0"),
    };
    EXPECT_EQ(Lineas(lStArchivo), lArEsperadas);
    QFile lCrudo(lStArchivo);
    ASSERT_TRUE(lCrudo.open(QIODevice::ReadOnly));
    // Checks the bytes on disk: one byte per accented letter and CR LF at the line end. The
    // literal is cut after each hex escape because a following "a" would be read as another hex
    // digit.
    EXPECT_TRUE(lCrudo.readAll().startsWith("1\tPe\xf1"
                                            "a \xd1"
                                            "and\xfa\t12.5\r\n"));
    // The export visits all rows, yet the user must end on the second one, where SetUp left the
    // cursor.
    EXPECT_EQ(m_datos.fieldByName("NOM_TERC")->asString(), "Ruiz");
    EXPECT_EQ(m_aplicacion->screenCursor(), ui::Cursor::Default);
}

TEST_F(ExportarTest, TypeAUsersExportTheAuditColumnsToo)
{
    gBoTodosLosCampos = true;
    const QString lStArchivo = m_entorno.Archivo("todos.txt");
    m_guion->answerFile(lStArchivo);
    m_forma->Texto1->trigger();
    // The second line gains the two audit values at its end, while DOBLE, which would be -6, stays
    // out. value(1) gives an empty text instead of failing if the line is missing.
    EXPECT_EQ(Lineas(lStArchivo).value(1), "1\tRuiz\t-3\tDEMOD\tM");
}

TEST_F(ExportarTest, XmlWritesTheDataSetsOwnPacket)
{
    const QString lStArchivo = m_entorno.Archivo("filas.xml");
    m_guion->answerFile(lStArchivo);
    m_forma->XML1->trigger();

    EXPECT_EQ(m_guion->fileDialogs().at(0).options.defaultExt, "xml");
    EXPECT_EQ(m_guion->fileDialogs().at(0).options.filter, "*.xml|Archivos XML");
    // The file is read back into a fresh data set, so the check rests on the data and not on the
    // layout of the XML.
    db::ClientDataSet lLeido;
    lLeido.loadFromFile(lStArchivo);
    ASSERT_EQ(lLeido.recordCount(), m_datos.recordCount());
    // SetUp leaves m_datos on its second row; both sets must start on the first, as the loop moves
    // them in step. The audit columns are compared too, although the flag for all fields is off.
    m_datos.first();
    for (lLeido.first(); !lLeido.eof(); lLeido.next(), m_datos.next())
        for (const char *lStCampo : {"COD_EMPR", "NOM_TERC", "VAL_TRAN", "ACT_USUA", "act_esta"})
            EXPECT_EQ(lLeido.fieldByName(lStCampo)->asString(),
                      m_datos.fieldByName(lStCampo)->asString())
                << lStCampo;
}

TEST_F(ExportarTest, ACancelledDialogWritesNothing)
{
    // An empty file name is how the script plays a user who cancels the dialog.
    m_guion->answerFile(QString());
    m_forma->Texto1->trigger();
    m_guion->answerFile(QString());
    m_forma->XML1->trigger();
    EXPECT_EQ(m_guion->fileDialogs().size(), 2);
    EXPECT_TRUE(QDir(m_entorno.Archivo("")).entryList({"*.txt", "*.xml"}).isEmpty());
}

// --- errors after the handler is installed -----------------------------------

class ErroresTest : public FormaProcesosTest
{
protected:
    void SetUp() override
    {
        // Exceptions caught by ui::runGuarded reach the form through this handler, which is the
        // path these tests exercise.
        m_aplicacion->setOnException([this](const std::exception &E) { m_forma->AppException(E); });
        // A grid inside the process area, there so that the tests can see it disabled while the
        // error window is open.
        m_rejilla = new ui::DBGrid(m_forma->ScBFrmContenido);
    }
    // The form's content owns the grid, so it dies with the form; after Reiniciar a test has to
    // create a new one.
    QPointer<ui::DBGrid> m_rejilla;

    // What the error window showed: its title, heading, details.
    struct VentanaError {
        QString objeto, titulo, encabezado, mensaje, detalles;
        // Both flags start as true, so a window that never opened fails the checks that expect
        // false.
        bool formaHabilitada = true;
        bool rejillaHabilitada = true;
    };
    // Queues the answer for one window and copies what it shows, since the dialog may be gone
    // afterwards. The target is held by reference and must live until the window has closed.
    void EsperarVentana(VentanaError &pVentana)
    {
        m_guion->answerModal([this, &pVentana](QDialog &pDialogo) {
            pVentana.objeto = pDialogo.objectName();
            pVentana.titulo = pDialogo.windowTitle();
            pVentana.encabezado = pDialogo.findChild<QLabel *>("LblEncabezado")->text();
            pVentana.mensaje = pDialogo.findChild<QLabel *>("LblMensaje")->text();
            pVentana.detalles = pDialogo.findChild<QPlainTextEdit *>("MemDetalles")->toPlainText();
            pVentana.formaHabilitada = m_forma->GridPanel1->isEnabled();
            pVentana.rejillaHabilitada = m_rejilla->isEnabled();
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(ErroresTest, AnErrorInAHandlerReachesTheErrorWindowWithItsKindLetter)
{
    // The modal notices are connected by hand because the FormCreate of this shell does nothing.
    // They are what the checks of disabled controls rely on.
    ui::Application::connect(m_aplicacion.get(), &ui::Application::modalBegin, m_forma.data(),
                             [this] { m_forma->ApplicationEventsModalBegin(); });
    ui::Application::connect(m_aplicacion.get(), &ui::Application::modalEnd, m_forma.data(),
                             [this] { m_forma->ApplicationEventsModalEnd(); });
    struct Caso {
        std::function<void()> lanzar;
        QString letra, encabezado, clase;
    };
    // Types without a letter of their own fall to X, both the suite's InOutError and a standard
    // exception. The last entry has an empty class, which skips the class check for it.
    const Caso casos[] = {
        {[] { throw rtl::DatabaseError("sin conexión"); }, "D", "Error de base de datos",
         "EDatabaseError"},
        {[] { throw rtl::ConversionError("'x' is not a valid integer value"); }, "C",
         "Error de conversión de datos", "EConvertError"},
        {[] { throw rtl::OutOfResources("sin recursos"); }, "R",
         "Recursos del sistema insuficientes", "EOutOfResources"},
        {[] { throw rtl::InOutError("disco lleno", 28); }, "X", "Error en la aplicación",
         "EInOutError"},
        {[] { throw std::runtime_error("otra falla"); }, "X", "Error en la aplicación", ""},
    };
    for (const Caso &c : casos) {
        VentanaError lVentana;
        EsperarVentana(lVentana);
        // The busy cursor imitates a handler that fails halfway; after the error window it must be
        // back to the default.
        m_aplicacion->setScreenCursor(ui::Cursor::HourGlass);
        ui::runGuarded(m_forma->BitBtnAcepta, c.lanzar);

        EXPECT_EQ(lVentana.objeto, "FrmMostrarError") << c.letra.toStdString();
        EXPECT_EQ(lVentana.titulo, m_forma->windowTitle());
        EXPECT_EQ(lVentana.encabezado, c.encabezado);
        // The details open with letter and heading, for example "Tipo: D - Error de base de
        // datos", and end with the message itself.
        EXPECT_TRUE(lVentana.detalles.startsWith("Tipo: " + c.letra + " - " + c.encabezado))
            << lVentana.detalles.toStdString();
        if (!c.clase.isEmpty()) {
            EXPECT_TRUE(lVentana.detalles.contains("Clase: " + c.clase));
        }
        EXPECT_FALSE(lVentana.mensaje.isEmpty());
        EXPECT_TRUE(lVentana.detalles.endsWith(lVentana.mensaje));
        // The form's controls wait while the window is open.
        EXPECT_FALSE(lVentana.formaHabilitada);
        EXPECT_FALSE(lVentana.rejillaHabilitada);
        // Read after runGuarded has returned, so the controls must have been enabled again once
        // the window closed.
        EXPECT_TRUE(m_forma->GridPanel1->isEnabled());
        EXPECT_TRUE(m_rejilla->isEnabled());
        EXPECT_EQ(m_aplicacion->screenCursor(), ui::Cursor::Default);
    }
    EXPECT_TRUE(m_guion->messages().isEmpty());
}

TEST_F(ErroresTest, AnOutOfMemoryErrorIsRaisedAgainAsSuch)
{
    // No error window this time: the handler passes the exception on, and it ends as a plain
    // message box with its own text.
    ui::runGuarded(m_forma, [] { throw rtl::OutOfMemory("Out of memory"); });
    EXPECT_TRUE(m_guion->modals().isEmpty());
    ASSERT_EQ(m_guion->messages().size(), 1);
    EXPECT_EQ(m_guion->messages().at(0).text, "Out of memory");
}

TEST_F(ErroresTest, AMissingErrorLibraryGivesItsMessage)
{
    // Only the name of the library to load is changed. The message still names ZOpError.dll, so
    // its text does not follow this setting.
    m_forma->Librerias().Errores = QStringLiteral("ZNoExiste.dll");
    ui::runGuarded(m_forma, [] { throw rtl::DatabaseError("sin conexión"); });
    EXPECT_TRUE(m_guion->modals().isEmpty());
    ASSERT_EQ(m_guion->messages().size(), 1);
    EXPECT_EQ(m_guion->messages().at(0).text,
              "No se ha sido posible cargar la librería de Errores: ZOpError.dll.");
    EXPECT_EQ(m_guion->messages().at(0).kind, ui::MessageKind::Error);
}

TEST_F(ErroresTest, AnUnreachableServerAfterTheHandlerIsInstalledGoesToTheErrorWindow)
{
    // The flag must change before Reiniciar, which reads it to choose the form. The new
    // application has no trace of the handler from SetUp, and the old grid went with the old form.
    m_boConSesion = true;
    Reiniciar();
    m_rejilla = new ui::DBGrid(m_forma->ScBFrmContenido);
    // Nothing is expected to listen on port 1 of this machine, so the connection fails without any
    // server being involved.
    AsignarEntrada(QStringLiteral("127.0.0.1:1"), QStringLiteral("sesion"), QStringLiteral("DEMOC"),
                   QStringLiteral("1C"));
    VentanaError lVentana;
    EsperarVentana(lVentana);
    Mostrar();
    EXPECT_EQ(lVentana.objeto, "FrmMostrarError");
    EXPECT_TRUE(lVentana.mensaje.contains("Non successful connection Server!"))
        << lVentana.mensaje.toStdString();
    // The company list stays empty when the start fails.
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 0);
    EXPECT_TRUE(m_guion->messages().isEmpty());
}

TEST_F(ErroresTest, TheOtherModeTakesTheLocalServerObjectOfItsKind)
{
    m_boConSesion = true;
    Reiniciar();
    AsignarEntrada(QStringLiteral("equipo-remoto"), QStringLiteral("sesion"),
                   QStringLiteral("DEMOC"), QStringLiteral("1C"));
    // Comes after AsignarEntrada, which sets the mode to DCOM and would overwrite it.
    gStTipoConexion = QStringLiteral("NET");
    m_guion->answerModal([](QDialog &) { return int(QDialog::Rejected); });
    Mostrar();
    const SDCOMConnection &c = *m_forma->DCOMCnction;
    // The host "equipo-remoto" from the entry values is dropped in this mode, and the plain
    // identifiers take the same values as the Net ones.
    EXPECT_EQ(c.computerName(), QString());
    EXPECT_EQ(c.serverGuid(), "{EAF46695-FA22-4612-BA90-F218CBD6FE59}");
    EXPECT_EQ(c.serverName(), "ZOrvaltBD.ZOrvalt");
    EXPECT_EQ(c.ServerGUIDNet(), "{EAF46695-FA22-4612-BA90-F218CBD6FE59}");
    EXPECT_EQ(c.ServerNameNet(), "ZOrvaltBD.ZOrvalt");
    EXPECT_EQ(c.PublicKeyToken(), "f41e0b2957cd6e08");
    // Whatever answers on this machine, the session of a made-up host string
    // is refused: the error goes to the error window, not further.
    EXPECT_EQ(m_guion->modals().size(), 1);
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 0);
}

TEST_F(ErroresTest, TheDcomModeClearsTheIdentifiersOfTheOtherKind)
{
    m_boConSesion = true;
    Reiniciar();
    AsignarEntrada(QStringLiteral("127.0.0.1:1"), QStringLiteral("sesion"), QStringLiteral("DEMOC"),
                   QStringLiteral("1C"));
    // Planted beforehand, so that the empty token at the end proves it was cleared and not just
    // never set.
    m_forma->DCOMCnction->SetPublicKeyToken(QStringLiteral("f41e0b2957cd6e08"));
    m_guion->answerModal([](QDialog &) { return int(QDialog::Rejected); });
    Mostrar();
    const SDCOMConnection &c = *m_forma->DCOMCnction;
    // In this mode the server from the entry values is kept as it came, port included.
    EXPECT_EQ(c.computerName(), "127.0.0.1:1");
    EXPECT_EQ(c.serverGuid(), "{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}");
    EXPECT_EQ(c.serverName(), "ZOrvalt.ZOrvaltDmr");
    EXPECT_EQ(c.ServerGUIDNet(), QString());
    EXPECT_EQ(c.PublicKeyToken(), QString());
}

// --- dialogs of the menu and the logo -----------------------------------------

TEST_F(FormaProcesosTest, TheLogoOpensTheAboutBox)
{
    person::showActive(m_forma);
    person::click(m_forma->ImgLurieN);
    ASSERT_EQ(m_guion->modals().size(), 1);
    EXPECT_EQ(m_guion->modals().at(0).objectName, "FrmGnAcerc");
}

TEST_F(FormaProcesosTest, TheFlagsMenuNeedsFlags)
{
    // A missing list and an empty one are tried first, and neither may open a dialog. Only after a
    // code is added does the same menu item show it.
    gLstVaneflags.reset();
    m_forma->MnuIGnVanef->trigger();
    gLstVaneflags = std::make_unique<QStringList>();
    m_forma->MnuIGnVanef->trigger();
    EXPECT_TRUE(m_guion->modals().isEmpty());
    gLstVaneflags->append(QStringLiteral("ORVSEPAR"));
    m_guion->answerModal([](QDialog &) { return int(QDialog::Rejected); });
    m_forma->MnuIGnVanef->trigger();
    ASSERT_EQ(m_guion->modals().size(), 1);
    EXPECT_EQ(m_guion->modals().at(0).objectName, "DlgVaneflags");
    // The list is global, so it is dropped again to keep the code from reaching later tests.
    gLstVaneflags.reset();
}

TEST_F(FormaProcesosTest, TheLinkedLibrariesItemShowsItsDialog)
{
    // The item is taken by position: index 1 is the second entry, whose name the layout test
    // checks.
    m_forma->MnuParametros->actions().at(1)->trigger();
    ASSERT_EQ(m_guion->modals().size(), 1);
    EXPECT_EQ(m_guion->modals().at(0).objectName, "DlgDependInfo");
}

TEST_F(FormaProcesosTest, BeforePostMaestroRunsTheDataSetsHandler)
{
    // Handlers are found by the address of the data set. Only lUno has one, so the call with lOtro
    // must pass quietly and the count stays at 1.
    db::ClientDataSet lUno, lOtro;
    m_forma->ListaBeforePost =
        std::make_unique<QHash<const db::DataSet *, TFrmFormaProcesos::TManejadorBeforePost>>();
    int lInLlamadas = 0;
    m_forma->ListaBeforePost->insert(&lUno, [&lInLlamadas](db::DataSet &) { ++lInLlamadas; });
    m_forma->BeforePostMaestro(lUno);
    m_forma->BeforePostMaestro(lOtro);
    EXPECT_EQ(lInLlamadas, 1);
}

TEST_F(FormaProcesosTest, TheLogoClassComesFromTheSuitesTexts)
{
    // Without Textos.ini the answer is an empty text, not an error.
    EXPECT_EQ(m_forma->EstablecerLogoCompania(), QString());
    QDir().mkpath(m_entorno.Raiz() + "/Version");
    QFile lArchivo(m_entorno.Raiz() + "/Version/Textos.ini");
    ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
    lArchivo.write("[PASSWORD]\nCLASS=LOGOEMPR\n");
    // Closed explicitly so that the content is on disk before the form reads the file in the next
    // line.
    lArchivo.close();
    EXPECT_EQ(m_forma->EstablecerLogoCompania(), "LOGOEMPR");
}

} // namespace
