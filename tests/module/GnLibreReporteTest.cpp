/*
 * Checks the printed error report from its parts up to what a user sees. First come the variable
 * handler and the page layout alone, then whole reports built from the in-memory list, the log
 * rows of a server and the company data, on both engines. The preview is modal, so each test
 * prepares a script before asking for the report, and the script acts while the dialog is open.
 * Results are read from the prepared pages or from an exported PDF. The last test reaches the same
 * report through the export form's button.
 */
#include "GnLibreLogSupport.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "DialogScreenshot.h"
#include "data/USClientDataSet.h"
#include "export/DOrvalt.h"
#include "export/forms/UOrvalt.h"
#include "framework/UGnSesion.h"
#include "library/forms/UGnLibreReporte.h"

#include "report/PreviewDialog.h"
#include "report/Report.h"
#include "ui/MessageScript.h"

#include "rtl/Format.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace gnlibrelog;

namespace
{

// One variable name asked of the handler, with the title set at that moment and the expected
// answer.
struct CasoVariable {
    const char *nombre;
    const char *titulo; // gStTituloRpt
    const char *valor;  // what the handler answers; nullptr: nothing (Empty)
};

class GnLibreReporteVariableTest : public GnLibreTablaTest<CasoVariable>
{
};

TEST_P(GnLibreReporteVariableTest, HandlerAnswersTheLibrarysVariables)
{
    lib.gStCodUsua = QStringLiteral("ERRLOG");
    lib.gStCodProg = QStringLiteral("ZOrvalt");
    lib.gStRptDefinicion = QStringLiteral("Fecha de proceso: 01/03/2024");
    lib.gStTituloRpt = QString::fromUtf8(GetParam().titulo);
    // Starts as Empty, so a name that the handler does not answer can be told from one answered
    // with an empty text.
    rtl::Variant valor;
    RptErroresGetValue(lib, QString::fromUtf8(GetParam().nombre), valor);
    if (!GetParam().valor) {
        EXPECT_TRUE(valor.isEmpty());
        return;
    }
    EXPECT_EQ(valor.type(), rtl::VarType::String);
    EXPECT_EQ(s(valor.toString()), GetParam().valor);
}

// A title of exactly one blank stands for the default "Reporte Errores"; an empty title and one of
// two blanks are returned as they are. gStNomProg answers with the program's code. gStDateFormat
// and gSmCodEmpr are declared in the layout but get no value from the handler.
INSTANTIATE_TEST_SUITE_P(
    Cases, GnLibreReporteVariableTest,
    ::testing::Values(
        CasoVariable{"gStCodUsua", "", "ERRLOG"}, CasoVariable{"gStNomProg", "", "ZOrvalt"},
        CasoVariable{"gStRptDefinicion", "", "Fecha de proceso: 01/03/2024"},
        CasoVariable{"gStTituloReporte", " ", "Reporte Errores"},
        CasoVariable{"gStTituloReporte", "", ""}, CasoVariable{"gStTituloReporte", "  ", "  "},
        CasoVariable{"gStTituloReporte", "Errores de exportación", "Errores de exportación"},
        CasoVariable{"gStDateFormat", "", nullptr}, CasoVariable{"gSmCodEmpr", "", nullptr},
        CasoVariable{"PAGE#", "", nullptr}));

TEST_F(GnLibreTest, ErrorReportLayoutIsLetterWithItsVariablesAndBands)
{
    const report::Report &rpt = RptErrores(lib);
    // Sizes are in millimetres; 215.9 by 279.4 is Letter.
    EXPECT_DOUBLE_EQ(rpt.pageSettings().paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(rpt.pageSettings().paperHeight, 279.4);
    for (double margen : {rpt.pageSettings().leftMargin, rpt.pageSettings().topMargin,
                          rpt.pageSettings().rightMargin, rpt.pageSettings().bottomMargin})
        EXPECT_DOUBLE_EQ(margen, 10.0);
    EXPECT_EQ(rpt.variables().categories(),
              (QStringList{QStringLiteral(" Globales"), QStringLiteral(" Reporte")}));
    EXPECT_EQ(rpt.variables().variables(QStringLiteral(" Globales")),
              (QStringList{"gStCodUsua", "gStDateFormat", "gStNomProg", "gStRptDefinicion",
                           "gStTituloReporte"}));
    EXPECT_EQ(rpt.variables().variables(QStringLiteral(" Reporte")), QStringList{"gSmCodEmpr"});
    QStringList datos;
    for (const auto &banda : rpt.bands())
        if (banda->kind() == report::BandKind::MasterData)
            datos << banda->dataSetName();
    // The order of the bands is the order of printing, so the run's own messages come before the
    // rows of the database log.
    EXPECT_EQ(datos, (QStringList{QStringLiteral("CdsRptErrores"), QStringLiteral("QryGnDloge")}));
}

// Needs the pdftotext program on the path. The -layout option keeps columns side by side on one
// line, which the patterns of the tests rely on, and "-" sends the text to standard output.
QString TextoPdf(const QString &pStRuta)
{
    QProcess lProceso;
    lProceso.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pStRuta, QStringLiteral("-")});
    lProceso.waitForFinished(60000);
    EXPECT_EQ(lProceso.exitCode(), 0) << s(QString::fromLocal8Bit(lProceso.readAllStandardError()));
    return QString::fromUtf8(lProceso.readAllStandardOutput());
}

// The exit code is not checked here; if pdffonts gives no output, the text is empty and the
// caller's font checks fail.
QString FuentesPdf(const QString &pStRuta)
{
    QProcess lProceso;
    lProceso.start(QStringLiteral("pdffonts"), {pStRuta});
    lProceso.waitForFinished(60000);
    return QString::fromUtf8(lProceso.readAllStandardOutput());
}

// The error report of the export: the in-memory list of a run, the log rows
// of session 77, the company of the server's demo data, on each engine.
class GnLibreReporteTest : public GnLibreTest,
                           public ::testing::WithParamInterface<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The server and its database are shared by the tests of one engine, so rows of an earlier
        // test may still be there when this one starts.
        testserver::ServerProcess &servidor = testserver::sharedServer(GetParam());
        conexion = testserver::loggedIn(servidor);
        base = testdb::openExisting(GetParam(), servidor.databaseUrl());
        Ejecutar(base, QStringLiteral("DELETE FROM GN_DLOGE"));
        // The row belongs to company 0, while the header data opened below is that of company 1.
        // Keeping them different shows which company the report uses to look for log rows.
        Ejecutar(base,
                 QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                                "RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, FEC_PROC, TXT_ERRO) "
                                "VALUES ('ERRLOG', '2024-03-01', 'A', 0, 77, 'ERRLOG', 'ZOrvalt', "
                                "0, '2024-03-01', '<b>5</b>  Del servidor')"));
        empresa.setObjectName(QStringLiteral("CdsGnEmpre"));
        empresa.setProviderName(QStringLiteral("DtsGnEmpre"));
        empresa.setRemoteServer(conexion.get());
        empresa.params()
            .createParam(db::FieldType::SmallInt, QStringLiteral("PSM_COD_EMPR"))
            .setAsSmallInt(1);
        empresa.open();

        lib.gStCodUsua = QStringLiteral("ERRLOG");
        // The start empties the list, so it must come before the three messages are added.
        lib.InicLog();
        lib.gStCodProg = QStringLiteral("ZOrvalt");
        lib.gStRptDefinicion = QStringLiteral("Fecha de proceso: 01/03/2024");
        lib.GrabarLogCli(rtl::Variant(12.0), QStringLiteral("Cuenta 510506 sin tercero"));
        lib.GrabarLogQ2Cli(QStringLiteral("[Microsoft]Centro de costo inválido"));
        lib.GrabarLogCli(rtl::Variant(QStringLiteral("NIT")),
                         QStringLiteral("Tercero 900 no existe"));
    }

    void TearDown() override
    {
        // Closed while its connection still exists. The dataset was given a plain pointer to it,
        // which is also why conexion is declared before empresa and so destroyed after it.
        empresa.close();
        testdb::close(base);
        GnLibreTest::TearDown();
    }

    QTemporaryDir dir;
    std::unique_ptr<wire::RemoteConnection> conexion;
    QSqlDatabase base;
    SClientDataSet empresa;
};

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreReporteTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST_P(GnLibreReporteTest, PdfOfThreeInMemoryMessagesShowsThemWithTheHeaderAndFooter)
{
    lib.gStTituloRpt = QStringLiteral(" ");
    const QString ruta = dir.filePath(QStringLiteral("errores.pdf"));
    ui::MessageScript guion;
    // The file answer is queued before the report runs, because the export button asks for a path
    // while the preview is still open.
    guion.answerFile(ruta);
    bool vistaPrevia = false;
    // Runs inside the modal preview. The export has to happen here, since GenerarRptError returns
    // after the dialog has closed.
    guion.answerModal([&](QDialog &dialogo) {
        vistaPrevia = qobject_cast<report::PreviewDialog *>(&dialogo) != nullptr;
        if (auto *pdf = dialogo.findChild<QToolButton *>(QStringLiteral("BtnExportarPdf")))
            pdf->click();
        return int(QDialog::Accepted);
    });
    GenerarRptError(lib, 77, &empresa, true);
    ASSERT_TRUE(vistaPrevia);

    const QString texto = TextoPdf(ruta);
    const QString fecha = rtl::dateToStr(rtl::DateTime::today());
    // These are regular expressions: "\s+" spans the gap between the code and message columns,
    // whose width depends on the layout.
    const QStringList esperados = {
        QStringLiteral("NORVANE DEMOSTRACION S.A."),
        QStringLiteral("NIT: 900123456"),
        QStringLiteral("Reporte Errores"),
        QStringLiteral("Fecha de proceso: 01/03/2024"),
        QStringLiteral("Página: 1"),
        QStringLiteral("Fecha: ") + fecha,
        QStringLiteral("Hora: "),
        QStringLiteral("12\\s+Cuenta 510506 sin tercero"),
        QStringLiteral("Centro de costo inválido"),
        QStringLiteral("NIT\\s+Tercero 900 no existe"),
        QStringLiteral("5\\s+Del servidor"),
        QStringLiteral("Usuario: ERRLOG"),
        QStringLiteral("Norvane"),
        QStringLiteral("LurieN: ZOrvalt"),
    };
    qsizetype desde = 0;
    for (const QString &esperado : esperados) {
        const QRegularExpression patron(esperado);
        EXPECT_TRUE(patron.match(texto).hasMatch()) << s(esperado) << "\n" << s(texto);
        // The lists print in order: the in-memory one, then the database log.
        if (esperado.contains(u'\\') || esperado.startsWith(u'C')) {
            const auto encontrado = patron.match(texto, desde);
            EXPECT_TRUE(encontrado.hasMatch()) << "out of order: " << s(esperado);
            if (encontrado.hasMatch())
                desde = encontrado.capturedEnd();
        }
    }
    // The bold marks and driver prefix are part of the input but must not reach the paper as text;
    // the marks have to act as formatting.
    EXPECT_FALSE(texto.contains(u"<b>")) << s(texto);
    EXPECT_FALSE(texto.contains(u"[Microsoft]")) << s(texto);
    const QString fuentes = FuentesPdf(ruta);
    EXPECT_TRUE(fuentes.contains(u"LiberationSans-Bold")) << s(fuentes);
    EXPECT_TRUE(fuentes.contains(u"LiberationSans-Italic")) << s(fuentes);
}

TEST_P(GnLibreReporteTest, LogRowsAreThoseOfTheSessionAndTheLogsCompany)
{
    ui::MessageScript guion; // the preview is closed at once
    GenerarRptError(lib, 77, &empresa, true);
    // The log's company is 0 although the company dataset was opened for 1, so the filter comes
    // from the library's own state and not from the header data.
    EXPECT_EQ(lib.QryGnDloge->params().paramByName(QStringLiteral("PSM_COD_EMPR")).asInteger(), 0);
    EXPECT_EQ(lib.QryGnDloge->recordCount(), 1);
    EXPECT_EQ(lib.QryGnDloge->remoteServer(), empresa.remoteServer());
    ASSERT_EQ(guion.modals().size(), 1);

    // No row has session 78, so the query must come back empty. The report is prepared again, and
    // the row printed before must be gone from its page.
    GenerarRptError(lib, 78, &empresa, true);
    EXPECT_EQ(lib.QryGnDloge->recordCount(), 0);
    EXPECT_FALSE(RptErrores(lib).prepared().pageText(0).contains(QStringLiteral("Del servidor")));
}

TEST_P(GnLibreReporteTest, ABlankTitlePrintsTheDefaultAndAnEmptyOneAnEmptyLine)
{
    ui::MessageScript guion;
    // The header's lines in order: company, NIT, title, definition ...
    const auto tituloImpreso = [this] {
        // Position 2 holds the title only while company and NIT take one line each above it.
        return RptErrores(lib).prepared().pageText(0).split(u'\n').value(2);
    };
    lib.gStTituloRpt = QStringLiteral(" ");
    GenerarRptError(lib, 77, &empresa, true);
    EXPECT_EQ(s(tituloImpreso()), "Reporte Errores");
    lib.gStTituloRpt = QString();
    GenerarRptError(lib, 77, &empresa, true);
    // The empty title still takes its line; otherwise the definition would move up and be read
    // here.
    EXPECT_EQ(s(tituloImpreso()), "");
    lib.gStTituloRpt = QStringLiteral("Errores de exportación");
    GenerarRptError(lib, 77, &empresa, true);
    EXPECT_EQ(s(tituloImpreso()), "Errores de exportación");
}

// The export form's errors button: the run's in-memory list printed under
// the form's title, with the session's user and the program in the footer,
// as the user sees the preview's first page.
TEST_P(GnLibreReporteTest, TheExportFormsReportNamesItsProcessUserAndProgram)
{
    // The menu user is global, so the old value is kept and put back after the click.
    const QString lStUsuarioAnterior = std::exchange(gStUsuarioMenu, QStringLiteral("DEMOC"));
    // With the user, program, definition and title emptied, whatever is printed for them must have
    // been set by way of the form. The messages added in SetUp stay in the list.
    lib.gStCodUsua.clear();
    lib.gStCodProg.clear();
    lib.gStRptDefinicion.clear();
    lib.gStTituloRpt.clear();
    ui::MessageScript guion;
    TDtmOrvalt dtm;
    TFrmOrvalt forma{&dtm};
    forma.CdsGnEmpre->setRemoteServer(conexion.get());
    forma.CdsGnEmpre->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(1);
    forma.CdsGnEmpre->open();
    forma.HabilitarBitBtnErrores(true); // as a run with errors leaves it
    forma.show();
    forma.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));

    QStringList lineas;
    // The first page is read while the preview is open, at the moment when the user would see it.
    guion.answerModal([&](QDialog &dialogo) {
        EXPECT_NE(qobject_cast<report::PreviewDialog *>(&dialogo), nullptr);
        lineas = RptErrores(lib).prepared().pageText(0).split(u'\n');
        // Pictures are taken on one engine; a second run would write to the same file names.
        if (GetParam() == suitedb::Dialect::Sqlite) {
            dialogo.resize(900, 1000);
            EXPECT_TRUE(SaveDialogScreenshot(dialogo, QStringLiteral("RptErrores.png")));
            // The whole first page, footer included.
            QLabel pagina;
            const QImage imagen = RptErrores(lib).prepared().pageImage(0, 72);
            pagina.setPixmap(QPixmap::fromImage(imagen));
            pagina.resize(imagen.size());
            EXPECT_TRUE(SaveDialogScreenshot(pagina, QStringLiteral("RptErroresPagina.png")));
        }
        return int(QDialog::Accepted);
    });
    QPushButton *errores = forma.BitBtnErrores;
    // The simulated click must land on a button that a user could press: enabled, visible and in
    // the active window. The run that normally enables it is replaced by the
    // HabilitarBitBtnErrores call above.
    ASSERT_TRUE(errores->isEnabled() && errores->isVisible() &&
                errores->window() == QApplication::activeWindow());
    QTest::mouseClick(errores, Qt::LeftButton);
    gStUsuarioMenu = lStUsuarioAnterior;
    forma.hide();

    ASSERT_GT(lineas.size(), 3) << s(lineas.join(u'|'));
    // The header's lines in order: company, NIT, title, definition ...
    EXPECT_EQ(s(lineas[2]), s(forma.windowTitle()));
    // The definition was emptied before, so this text is supplied by the form's path to the
    // report.
    EXPECT_EQ(s(lineas[3]), "Errores del proceso");
    EXPECT_TRUE(lineas.contains(QStringLiteral("Usuario: DEMOC"))) << s(lineas.join(u'|'));
    EXPECT_TRUE(lineas.contains(QStringLiteral("LurieN: ZOrvalt"))) << s(lineas.join(u'|'));
    EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [](const QString &l) {
        return l.contains(u"Cuenta 510506");
    })) << "the run's list is printed";
}

} // namespace
