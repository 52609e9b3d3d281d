// The process form shell against the real application server: the show
// sequence with the login, the verdicts of the reply, the companies, the
// status bar and the company change, on both engines.

#include "FormaProcesosFixture.h"
#include "FrmNotasVacia.h"

#include "DialogScreenshot.h"
#include "PersonInput.h"

#include "controls/NavegadorDatos.h"
#include "controls/ZsCmCod.h"
#include "controls/ZsFecha.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "db/DataSet.h"
#include "framework/forms/UGnProceLibrerias.h"
#include "notes/ZNotas.h"
#include "qbe/forms/ZDBQBE.h"

#include "ZOpParams.h"

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/OsInfo.h"
#include "rtl/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest/QTest>

using namespace formaprocesos;
using namespace testserver;

namespace
{

// Shows the process form against a running server and checks what the show leaves behind: session,
// globals, company list, status bar, buttons and messages. Tests set the host's input with
// Entrada, or AsignarEntrada for a server of their own, then call Mostrar; what the form reads
// during the show must be in place before that. Messages and modal windows are collected by
// m_guion and checked afterwards. Helpers prepare users and rows beside the server, and small
// derived forms add a selection dataset or extra buttons. The panel colours are compared with the
// application's palette rather than with fixed values.
QColor Fondo(const QWidget *pControl)
{
    return pControl->palette().color(QPalette::Window);
}

// Background the status panels take while the chosen company differs from the initial one.
QColor ColorInfo()
{
    return QApplication::palette().color(QPalette::ToolTipBase);
}

// Background of the status panels while the initial company is selected.
QColor ColorBoton()
{
    return QApplication::palette().color(QPalette::Button);
}

// Runs a statement on the server's database, beside the server.
void EjecutarEnBase(ServerProcess &pServidor, const QString &pStSentencia)
{
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    {
        // The inner braces destroy the query before its connection is closed, since a Qt
        // connection should not be closed with a query still alive on it.
        QSqlQuery lConsulta(lBase);
        ASSERT_TRUE(lConsulta.exec(pStSentencia)) << pStSentencia.toStdString();
    }
    testdb::close(lBase);
}

// A user of the demo companies added for one test, with the demo password.
void AgregarUsuario(ServerProcess &pServidor, const QString &pStCodigo)
{
    // The password goes through standard input, ended by a newline, because of --password-stdin.
    // The user starts with company 1 and rights SS; tests then delete the rows they want missing.
    const CommandResult lResultado = pServidor.run(
        {QStringLiteral("user"), QStringLiteral("add"), pStCodigo, QStringLiteral("--name"),
         QStringLiteral("Usuario de prueba"), QStringLiteral("--company"), QStringLiteral("1"),
         QStringLiteral("--type"), QStringLiteral("C"), QStringLiteral("--rights"),
         QStringLiteral("SS"), QStringLiteral("--password-stdin")},
        (demoPassword + u'\n').toUtf8());
    ASSERT_EQ(lResultado.exitCode, 0) << lResultado.standardError.toStdString();
}

// Leaves a launch text in the launch library, as the menu host does.
bool EscribirParametrosLanzamiento(const QString &pStTexto)
{
    rtl::DynLib lLibreria = rtl::DynLib::load(QStringLiteral("ZOpParams.dll"));
    const auto lSetParams = lLibreria.resolveAs<TSetParams>("SetParams");
    if (!lSetParams)
        return false;
    // The exported function takes a BSTR, so the text is allocated as one; the pointer frees it
    // when this function returns.
    const std::unique_ptr<char16_t, rtl::BStrDeleter> lTexto(rtl::bstrAlloc(pStTexto));
    lSetParams(lTexto.get());
    return true;
}

// Shows the form from inside the host's event loop, as a menu does, and runs
// the loop until it is asked to quit (false when it was not within a few
// seconds).
bool ElBucleTerminaAlMostrar(QWidget &pForma)
{
    // Tells the two ways out of the loop apart: it stays false when the form itself asks to quit
    // and turns true when the time limit does.
    bool lBoVencido = false;
    // The time limit goes with this function when the loop ends in time.
    QTimer lLimite;
    lLimite.setSingleShot(true);
    QObject::connect(&lLimite, &QTimer::timeout, [&lBoVencido] {
        lBoVencido = true;
        QCoreApplication::quit();
    });
    // Five seconds, in milliseconds. Without this limit a show that fails to end the application
    // would hang the test in exec().
    lLimite.start(5000);
    // The show is posted, not called, so that it runs inside exec(). A quit() issued before the
    // loop starts has no effect, and the loop would then run until the time limit.
    QTimer::singleShot(0, &pForma, [&pForma] { pForma.show(); });
    QCoreApplication::exec();
    return !lBoVencido;
}

// The plain successful case: one show with a valid user, then a check of what it sets. The other
// tests vary one condition of this one.
TEST_P(FormaProcesosServidorTest, TheShowOpensTheSessionAndFillsCompaniesAndStatusBar)
{
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();

    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(m_guion->modals().isEmpty());
    EXPECT_FALSE(m_aplicacion->terminated());
    EXPECT_TRUE(m_forma->DCOMCnction->hasSession());
    EXPECT_EQ(m_aplicacion->title(), "LurieN - Procesos");
    EXPECT_EQ(gStUsuario, "DEMOC");
    EXPECT_EQ(gStTipoUsuario, "C");
    EXPECT_EQ(gStCodEmpr, "1");
    // The company and type of the host's text followed by the user's rights: "1C" and "SS" give
    // "1CSS".
    EXPECT_EQ(gStEmpresaTipo, "1CSS");
    EXPECT_FALSE(gStIP.isEmpty());
    // value(0) yields an empty string when the machine has no address, which the check above has
    // already ruled out.
    EXPECT_EQ(gStIP, rtl::ipv4Addresses().value(0));
    EXPECT_GT(gInSesion, 0);
    EXPECT_EQ(gStFormatoFecha, "dd/mm/yyyy");
    // The thread count and trace flag come from the server: the trace test below starts its own
    // with --trace and 3 threads and finds true and 3 here.
    EXPECT_EQ(m_forma->gSmCantHilos, 8);
    EXPECT_FALSE(m_forma->gBoTraza);
    EXPECT_FALSE(m_forma->gStSvrVersion.isEmpty());

    // The companies of the user, the initial one selected and in the tag.
    ASSERT_EQ(m_forma->cmbEmpresa->count(), 2);
    EXPECT_EQ(m_forma->cmbEmpresa->Codigos(), QStringList({"1", "2"}));
    EXPECT_EQ(m_forma->cmbEmpresa->CodigoActual(), "1");
    // The application's tag carries the selected company code as a number, and follows the combo
    // when the company changes.
    EXPECT_EQ(m_aplicacion->tag(), 1);

    // The status bar: user, program, company name, engine.
    EXPECT_EQ(m_forma->pnlUsuario->text(), rtl::osUserName() + ":DEMOC");
    EXPECT_EQ(m_forma->pnlPrograma->text(), "ZOrvalt");
    EXPECT_EQ(m_forma->pnlEmpresa->text(), m_forma->cmbEmpresa->currentText());
    EXPECT_FALSE(m_forma->pnlEmpresa->text().isEmpty());
    // The engine name shown depends on the test parameter: "SQLITE" for Sqlite and "PG" for
    // Postgres. It also decides the colour expected of PnlMotor.
    const QString lStMotor = GetParam() == suitedb::Dialect::Sqlite ? "SQLITE" : "PG";
    EXPECT_EQ(gStMotor, lStMotor);
    // The text between this start and the protocol at the end names the database, which differs
    // between runs, so it is left unchecked.
    EXPECT_TRUE(m_forma->Vacio01->text().startsWith("    Motor :" + lStMotor + "  Base: "))
        << m_forma->Vacio01->text().toStdString();
    EXPECT_TRUE(m_forma->Vacio01->text().endsWith("     Protocolo: DCOM"));
    EXPECT_EQ(Fondo(m_forma->PnlMotor), TFrmFormaProcesos::ColorMotor(lStMotor, false));
    for (const QWidget *lPanel :
         {m_forma->PD, m_forma->pnlUsuario, m_forma->pnlPrograma, m_forma->pnlEmpresa})
        EXPECT_EQ(Fondo(lPanel), ColorBoton()) << lPanel->objectName().toStdString();

    // Rights "SS" of a type C user enable the buttons; the notes know the user.
    EXPECT_TRUE(m_forma->BitBtnAcepta->isEnabled());
    EXPECT_TRUE(m_forma->ZSDBQbe1->isEnabled());
    EXPECT_EQ(m_forma->NotasLurien->Usuario(), "DEMOC");
    EXPECT_EQ(m_forma->NotasLurien->Forma(), "FrmFormaProcesos");
    EXPECT_EQ(m_forma->NotasLurien->Servidor(), m_forma->DCOMCnction);
    EXPECT_EQ(m_forma->NotasLurien->toolTip(), "Notas LurieN - Procesos");
    EXPECT_EQ(m_forma->ZSDBQbe1->FormatoFecha(), "dd/mm/yyyy");
    EXPECT_EQ(m_forma->ZSDBQbe1->FCodEmpr, "1");

    // The parameter flags of the program, and the help cursor.
    ASSERT_TRUE(gLstVaneflags);
    EXPECT_EQ(gLstVaneflags->size(), 4);
    EXPECT_TRUE(gLstVaneflags->contains("ORVSEPAR"));
    EXPECT_FALSE(m_aplicacion->cursor(5).pixmap().isNull());
    // Taken on one engine, so that the two runs do not write the same picture file.
    if (GetParam() == suitedb::Dialect::Sqlite) {
        EXPECT_TRUE(SaveDialogScreenshot(*m_forma, QStringLiteral("TFrmFormaProcesos.png")));
    }
}

// The colour marks being away from the initial company, not the fact of having changed: moving to
// company 2 sets the info colour and moving back to 1 restores the button colour.
TEST_P(FormaProcesosServidorTest, ChoosingAnotherCompanyColoursTheFourStatusPanels)
{
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    // Kept from before the change, to prove that the company panel really gets another name.
    const QString lStPrimera = m_forma->pnlEmpresa->text();

    // The change goes through the keyboard: focus first, then Down moves from company 1 to 2, the
    // next in the list.
    person::tabTo(m_forma->cmbEmpresa);
    person::press(m_forma->cmbEmpresa, Qt::Key_Down);

    EXPECT_EQ(m_forma->cmbEmpresa->CodigoActual(), "2");
    EXPECT_EQ(gStCodEmpr, "2");
    // The initial company stays as the host gave it; it is what the current one is compared with
    // to colour the panels.
    EXPECT_EQ(gStCodEmprInicial, "1");
    EXPECT_EQ(m_aplicacion->tag(), 2);
    EXPECT_EQ(m_forma->ZSDBQbe1->FCodEmpr, "2");
    EXPECT_NE(m_forma->pnlEmpresa->text(), lStPrimera);
    EXPECT_EQ(m_forma->pnlEmpresa->text(), m_forma->cmbEmpresa->currentText());
    for (const QWidget *lPanel :
         {m_forma->PD, m_forma->pnlUsuario, m_forma->pnlPrograma, m_forma->pnlEmpresa})
        EXPECT_EQ(Fondo(lPanel), ColorInfo()) << lPanel->objectName().toStdString();
    // The engine panel is outside the company colouring and keeps the colour of its engine.
    EXPECT_EQ(Fondo(m_forma->PnlMotor), TFrmFormaProcesos::ColorMotor(gStMotor, false));

    person::press(m_forma->cmbEmpresa, Qt::Key_Up);
    EXPECT_EQ(m_aplicacion->tag(), 1);
    for (const QWidget *lPanel :
         {m_forma->PD, m_forma->pnlUsuario, m_forma->pnlPrograma, m_forma->pnlEmpresa})
        EXPECT_EQ(Fondo(lPanel), ColorBoton()) << lPanel->objectName().toStdString();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_P(FormaProcesosServidorTest, TheTypeLetterAndTheCompanyComeFromTheHostsText)
{
    struct Caso {
        QString empresaTipo, empresa, tipo;
    };
    // Digits give the company and a letter the type. "12D" splits into 12 and D. In "3DC" both D
    // and C are present, and C wins because it is looked for first, leaving 3 as the company.
    const Caso casos[] = {
        {"12D", "12", "D"}, // a company the user lacks: the server's first is selected
        {"3DC", "3", "C"},  // "C" is searched first; only digits make the company
        {"1A", "1", "A"},
    };
    for (const Caso &caso : casos) {
        // A fresh start per case, so that the globals and session of the previous one cannot
        // satisfy the checks.
        Reiniciar();
        Entrada(QStringLiteral("DEMOA"), caso.empresaTipo);
        Mostrar();
        // This holds the company of the text even if the user lacks it, as with 12; the combo's
        // selection may then be a different one.
        EXPECT_EQ(gStCodEmprInicial, caso.empresa) << caso.empresaTipo.toStdString();
        EXPECT_EQ(gStTipoUsuario, caso.tipo) << caso.empresaTipo.toStdString();
        EXPECT_TRUE(m_forma->DCOMCnction->hasSession()) << caso.empresaTipo.toStdString();
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        EXPECT_TRUE(m_guion->modals().isEmpty()) << caso.empresaTipo.toStdString();
    }
}

// "12X" has no letter that stands for a user type. The show ends at that point, before the
// connection, so the company list and the engine text stay empty while the application goes on
// running.
TEST_P(FormaProcesosServidorTest, AnInvalidUserTypeGoesToThePlatformsBoxAndTheShowStops)
{
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("12X"));
    Mostrar();

    ASSERT_EQ(m_guion->messages().size(), 1);
    EXPECT_EQ(m_guion->messages().at(0).text, "Tipo de Usuario Inválido");
    EXPECT_EQ(m_guion->messages().at(0).kind, ui::MessageKind::Error);
    // Not the suite's error window: its handler is installed later.
    EXPECT_TRUE(m_guion->modals().isEmpty());
    // No handler yet means the error reaches the plain message box, which is why it is found in
    // messages() and not in modals().
    EXPECT_FALSE(m_aplicacion->hasExceptionHandler());
    EXPECT_FALSE(m_forma->DCOMCnction->connected());
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 0);
    EXPECT_TRUE(m_forma->Vacio01->text().isEmpty());
    EXPECT_FALSE(m_aplicacion->terminated());
    // The form stays.
    EXPECT_TRUE(m_forma);
}

// The user exists and has a company, but the deleted SV_DEREC rows leave it without rights to the
// program, so the refusal comes from the server and its text is shown.
TEST_P(FormaProcesosServidorTest, ALoginTheServerRefusesShowsItsMessageAndEndsTheApplication)
{
    AgregarUsuario(server(), QStringLiteral("SINPERM"));
    EjecutarEnBase(server(), QStringLiteral("DELETE FROM SV_DEREC WHERE COD_USUA = 'SINPERM'"));
    Entrada(QStringLiteral("SINPERM"), QStringLiteral("1C"));
    // Shown from a running loop instead of with Mostrar, since what is tested is that the refused
    // login really ends that loop.
    EXPECT_TRUE(ElBucleTerminaAlMostrar(*m_forma));

    ASSERT_EQ(m_guion->messages().size(), 1) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(m_guion->messages().at(0).text,
              "LurieN\rEl usuario SINPERM no tiene permisos para el programa ZOrvalt");
    EXPECT_EQ(m_guion->messages().at(0).kind, ui::MessageKind::Error);
    // A refused login is captioned with the form's title; the missing companies of the next test
    // use the application's title.
    EXPECT_EQ(m_guion->messages().at(0).caption, m_forma->windowTitle());
    EXPECT_TRUE(m_aplicacion->terminated());
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 0);
}

// Here the rights remain and the GN_UEMPR rows go, so the user gets past the rights check and
// fails on an empty company list.
TEST_P(FormaProcesosServidorTest, AUserWithoutCompaniesIsToldSoAndTheApplicationEnds)
{
    AgregarUsuario(server(), QStringLiteral("SINEMPR"));
    EjecutarEnBase(server(), QStringLiteral("DELETE FROM GN_UEMPR WHERE COD_USUA = 'SINEMPR'"));
    Entrada(QStringLiteral("SINEMPR"), QStringLiteral("1C"));
    EXPECT_TRUE(ElBucleTerminaAlMostrar(*m_forma));

    ASSERT_EQ(m_guion->messages().size(), 1) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(m_guion->messages().at(0).text,
              "El Usuario \"SINEMPR\" no tiene permisos para la(s) empresa(s) del sistema.");
    EXPECT_EQ(m_guion->messages().at(0).kind, ui::MessageKind::Error);
    EXPECT_EQ(m_guion->messages().at(0).caption, m_aplicacion->title());
    EXPECT_TRUE(m_aplicacion->terminated());
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 0);
}

TEST_P(FormaProcesosServidorTest, AnExecutionRightOfNDisablesAcceptAndSelection)
{
    // DEMOD is type D with rights NN: type D always gets the execution right.
    Entrada(QStringLiteral("DEMOD"), QStringLiteral("1D"));
    Mostrar();
    EXPECT_EQ(gStPermEjecucion, "S");
    EXPECT_TRUE(m_forma->BitBtnAcepta->isEnabled());

    // The second user needs a new form and clean globals; otherwise the "S" of the first show
    // could still be in them.
    Reiniciar();
    // DEMOA is type A: the execution right is "N".
    Entrada(QStringLiteral("DEMOA"), QStringLiteral("1A"));
    Mostrar();
    EXPECT_EQ(gStPermEjecucion, "N");
    EXPECT_TRUE(gBoTodosLosCampos);
    EXPECT_FALSE(m_forma->BitBtnAcepta->isEnabled());
    EXPECT_FALSE(m_forma->ZSDBQbe1->isEnabled());
}

// Two markers are planted before the show: a registry value and a text in the launch library. The
// show must consume both, so that a later launch does not pick them up again.
TEST_P(FormaProcesosServidorTest, TheLaunchMarkersAreTakenAndCleared)
{
    rtl::Registry lRegistro;
    ASSERT_TRUE(lRegistro.openKey(QStringLiteral("\\RoRorEdedEde"), true));
    lRegistro.writeString(QStringLiteral("CusVerK"), QStringLiteral("ZOrvalt;1"));
    const QString lStParams = QStringLiteral("ZOrvalt.dll");
    ASSERT_TRUE(EscribirParametrosLanzamiento(lStParams));

    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();

    // A second registry object reads the value back, apart from the one that wrote it.
    rtl::Registry lLectura;
    ASSERT_TRUE(lLectura.openKey(QStringLiteral("\\RoRorEdedEde"), false));
    // The value is emptied, not deleted: it must still exist and read as an empty string.
    EXPECT_TRUE(lLectura.valueExists(QStringLiteral("CusVerK")));
    EXPECT_EQ(lLectura.readString(QStringLiteral("CusVerK")), QString());
    // Taking the text again gives nothing because the show has already taken it.
    EXPECT_EQ(TomarParametrosLanzamiento(QStringLiteral("ZOpParams.dll")), QString());
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_P(FormaProcesosServidorTest, TheShellRunsWithoutTheLaunchLibrary)
{
    // The library name has to be replaced before the show, which is when the launch text is taken.
    // A library that cannot be found counts as no launch text, without a message.
    m_forma->Librerias().Params = QStringLiteral("ZNoExiste.dll");
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(m_guion->modals().isEmpty());
    EXPECT_EQ(m_forma->cmbEmpresa->count(), 2);
}

TEST_P(FormaProcesosServidorTest, ClosingRecordsTheExitAndFreesTheFlags)
{
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    // Copied before closing, so that the query below does not depend on what the close leaves in
    // the global.
    const qint32 lInSesion = gInSesion;
    ASSERT_TRUE(gLstVaneflags);

    m_forma->close();

    EXPECT_FALSE(gLstVaneflags);
    QSqlDatabase lBase = testdb::openExisting(server().dialect(), server().databaseUrl());
    {
        QSqlQuery lConsulta(lBase);
        ASSERT_TRUE(lConsulta.exec(
            QStringLiteral("SELECT FEC_SALI FROM SV_SPROG WHERE RMT_SESI = %1").arg(lInSesion)));
        // The session must have its row in SV_SPROG; a non-null FEC_SALI in it shows that the
        // close was recorded.
        ASSERT_TRUE(lConsulta.next());
        EXPECT_FALSE(lConsulta.value(0).isNull());
    }
    testdb::close(lBase);
}

// A process whose selection works on the movement rows.
class TFrmConSeleccion : public TFrmFormaProcesos
{
public:
    // Builds the dataset in the constructor, so it is in place when the show opens the selection.
    // The selection button and the form's data source must share this one dataset: the button
    // changes its command text and the form sees the rows.
    TFrmConSeleccion()
    {
        Movimiento = new SClientDataSet(this);
        Movimiento->setObjectName(QStringLiteral("CdsMovimiento"));
        Movimiento->SetAutoApply(false);
        Movimiento->setRemoteServer(DCOMCnction);
        Movimiento->setProviderName(QStringLiteral("DtsPTemporal"));
        // The text has no WHERE, because the selection appends its own, beginning with the
        // company.
        Movimiento->setCommandText(QStringLiteral("SELECT COD_EMPR, NAT_TRAN FROM NM_SAPMC"));
        Movimiento->addField(db::FieldDef{"COD_EMPR", db::FieldType::SmallInt});
        Movimiento->addField(db::FieldDef{"NAT_TRAN", db::FieldType::String, 1, true});
        ZSDBQbe1->setDataset(Movimiento);
        DtsFrm->setDataSet(Movimiento);
    }
    SClientDataSet *Movimiento;
};

TEST_P(FormaProcesosServidorTest, TheHostsConditionOpensTheSelectionOnTheCompany)
{
    // The condition stands in parentheses of its own: an OR in it cannot
    // reach company 2's rows; one that would close them early is refused and
    // the selection stays empty.
    struct Caso {
        QString condicion;
        QString sentencia; // the command text after the selection's SQL
        QString natural;   // NAT_TRAN of every row read; empty: no row
    };
    // The leading AND is dropped and the rest put in parentheses after the company. In the second
    // case the OR therefore stays inside and company 2 remains out of reach. In the third, the
    // first ")" closes a parenthesis the condition did not open, so the condition is replaced by
    // 1=0.
    const QList<Caso> casos{
        {"AND NAT_TRAN = 'D'", " WHERE COD_EMPR = 1 AND (NAT_TRAN = 'D')", "D"},
        {"AND NAT_TRAN = 'D' OR COD_EMPR = 2",
         " WHERE COD_EMPR = 1 AND (NAT_TRAN = 'D' OR COD_EMPR = 2)", "D"},
        {"AND NAT_TRAN = 'D') OR (COD_EMPR = 2", " And  1=0", {}},
    };
    for (const Caso &c : casos) {
        Reiniciar();
        // The fixture's plain form gives way to one with a dataset, and m_forma must point to the
        // new one before it is used again.
        m_aplicacion->free(m_forma);
        auto *lForma = m_aplicacion->createForm<TFrmConSeleccion>();
        m_forma = lForma;
        Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
        // Must be set before Mostrar, since the show opens the selection with it.
        gStCondicion = c.condicion;
        Mostrar();

        const QString lStCaso = c.condicion;
        EXPECT_TRUE(m_guion->modals().isEmpty());
        EXPECT_FALSE(gBoCondicionQbe);
        // Trimming removes blanks at the ends of the whole text and leaves the one before WHERE or
        // And, so the expected endings keep their leading blank.
        EXPECT_TRUE(lForma->Movimiento->commandText().trimmed().endsWith(c.sentencia))
            << lStCaso.toStdString() << ": " << lForma->Movimiento->commandText().toStdString();
        // The dataset is open in the refused case too: 1=0 gives an open dataset without rows, not
        // a closed one.
        ASSERT_TRUE(lForma->Movimiento->active()) << lStCaso.toStdString();
        if (c.natural.isEmpty()) {
            EXPECT_EQ(Mensajes(),
                      QStringList{"La condición de selección «" + c.condicion +
                                  "» no se aplicó: tiene un paréntesis de cierre que no abrió."});
            EXPECT_EQ(lForma->Movimiento->recordCount(), 0);
            continue;
        }
        EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
        // Without a row the loop below would check nothing and pass.
        EXPECT_GT(lForma->Movimiento->recordCount(), 0) << lStCaso.toStdString();
        for (lForma->Movimiento->first(); !lForma->Movimiento->eof(); lForma->Movimiento->next()) {
            EXPECT_EQ(lForma->Movimiento->fieldByName("COD_EMPR")->asInteger(), 1);
            EXPECT_EQ(lForma->Movimiento->fieldByName("NAT_TRAN")->asString(), c.natural);
        }
    }
}

// With no condition from the host the show appends 1=0, so the dataset opens with its fields but
// reads no movement until the user makes a selection.
TEST_P(FormaProcesosServidorTest, WithoutACondicionTheSelectionStartsEmpty)
{
    m_aplicacion->free(m_forma);
    auto *lForma = m_aplicacion->createForm<TFrmConSeleccion>();
    m_forma = lForma;
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    ASSERT_TRUE(lForma->Movimiento->active());
    EXPECT_EQ(lForma->Movimiento->recordCount(), 0);
    EXPECT_TRUE(lForma->Movimiento->commandText().trimmed().endsWith(" And  1=0"))
        << lForma->Movimiento->commandText().toStdString();
}

// A process with the suite's buttons of its own: a date button, a second
// selection button and a data navigator.
class TFrmConBotones : public TFrmFormaProcesos
{
public:
    TFrmConBotones()
    {
        // The layout belongs to ScBFrmContenido, so the controls added to it become children of
        // that widget, which then owns them, including those created without a parent.
        auto *lLayout = new QHBoxLayout(ScBFrmContenido);
        Fecha = new TZsFecha;
        Qbe = new TZSDBQbe(this);
        Qbe->setToolTip(QStringLiteral("Selección de empleados"));
        Navegador = new TNavegadorDatos;
        // The casts give the list a single element type; the three classes differ and the compiler
        // could not deduce one.
        for (QWidget *lControl : {static_cast<QWidget *>(Fecha), static_cast<QWidget *>(Qbe),
                                  static_cast<QWidget *>(Navegador)})
            lLayout->addWidget(lControl);
    }
    TZsFecha *Fecha;
    TZSDBQbe *Qbe;
    TNavegadorDatos *Navegador;
};

TEST_P(FormaProcesosServidorTest, TheSuitesButtonsAreDecoratedAndShowTheirHints)
{
    m_aplicacion->free(m_forma);
    auto *lForma = m_aplicacion->createForm<TFrmConBotones>();
    m_forma = lForma;
    // Measured before the show, which resizes the extra buttons to 28 by 28 but must leave the
    // form's own selection button alone.
    const QSize lTamanoSeleccion = lForma->ZSDBQbe1->size();
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();

    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(lForma->Fecha->size(), QSize(28, 28));
    EXPECT_FALSE(lForma->Fecha->icon().isNull());
    EXPECT_EQ(lForma->Qbe->size(), QSize(28, 28));
    EXPECT_FALSE(lForma->Qbe->icon().isNull());
    EXPECT_EQ(lForma->Navegador->height(), 28);
    EXPECT_EQ(lForma->Navegador->Hints(), TNavegadorDatos::HintsEstandar());
    // The form's own selection button keeps its size and is not flat.
    EXPECT_EQ(lForma->ZSDBQbe1->size(), lTamanoSeleccion);
    EXPECT_FALSE(lForma->ZSDBQbe1->autoRaise());
    EXPECT_EQ(lForma->ZSDBQbe1->FormatoFecha(), "dd/mm/yyyy");
    EXPECT_EQ(lForma->Qbe->FormatoFecha(), "dd/mm/yyyy");

    // The mouse over a decorated button shows its hint in the first panel.
    const QString lStInicial = lForma->TextoPD();
    // sendEvent delivers at once, so the panel can be checked right after it without running the
    // event loop or moving a real pointer.
    QEvent lEntra(QEvent::Enter);
    QApplication::sendEvent(lForma->Qbe, &lEntra);
    EXPECT_EQ(lForma->PD->text(), "Selección de empleados");
    QEvent lSale(QEvent::Leave);
    QApplication::sendEvent(lForma->Qbe, &lSale);
    EXPECT_EQ(lForma->PD->text(), lStInicial);
    // The navigator's hints belong to its single buttons, so the event goes to one of them and not
    // to the navigator.
    QApplication::sendEvent(lForma->Navegador->Boton(TBotonNavegador::Siguiente), &lEntra);
    EXPECT_EQ(lForma->PD->text(), "Next record");
}

// Counts the questions the notes button asks of the notes window.
class FrmNotasContadas : public FrmNotasVacia
{
public:
    // The counter is the test's own variable, held by reference so that the count outlives the
    // window object and adds up over several of them. The variable must outlive them all.
    explicit FrmNotasContadas(int &pInPreguntas) : m_preguntas(pInPreguntas) {}
    bool PExistenNotas(QObject *, SDCOMConnection *, const QString &, const QString &,
                       const QString &, const QString &, const QString &) override
    {
        // Answering true makes the button show its picture for existing notes, which the test
        // checks after the show.
        ++m_preguntas;
        return true;
    }

private:
    int &m_preguntas;
};

TEST_P(FormaProcesosServidorTest, TheNotesButtonRefreshesItsPictureBeforeTheNotesOpen)
{
    int lInPreguntas = 0;
    // Registered before the show, because the show already asks whether there are notes.
    RegistrarFabricaFrmNotas([&lInPreguntas](QObject *) -> std::unique_ptr<IFrmNotas> {
        return std::make_unique<FrmNotasContadas>(lInPreguntas);
    });
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    EXPECT_EQ(lInPreguntas, 1); // the picture of the show
    EXPECT_TRUE(m_forma->NotasLurien->MuestraNotas());

    person::click(m_forma->NotasLurien);
    // The form's click handler asks first, the notes button after the window.
    EXPECT_EQ(lInPreguntas, 3);
}

TEST_P(FormaProcesosServidorTest, TheTraceModeOfTheServerColoursTheEnginePanel)
{
    // A server of its own, since tracing and the thread count are given on its command line at the
    // start.
    ServerProcess lServidor(GetParam(), QStringLiteral("traza_forma"));
    lServidor.start({QStringLiteral("--trace"), QStringLiteral("--threads"), QStringLiteral("3")});
    // Points the form at this server, with a host session opened on it, instead of at the
    // fixture's server.
    AsignarEntrada(lServidor.computerName(), hostSession(lServidor, QStringLiteral("DEMOC")),
                   QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(m_forma->gBoTraza);
    EXPECT_EQ(m_forma->gSmCantHilos, 3);
    // While tracing, this yellow replaces the engine's colour, so the panel looks the same on both
    // engines.
    EXPECT_EQ(Fondo(m_forma->PnlMotor), QColor(255, 255, 6));
    // The date format follows the session from now on, not the system.
    EXPECT_FALSE(m_aplicacion->updateFormatSettings());
}

// Runs the tests of this suite once per engine, with engineName giving the readable suffix. The
// derived notes suite needs an instantiation of its own, as this one does not reach it.
INSTANTIATE_TEST_SUITE_P(Engines, FormaProcesosServidorTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
