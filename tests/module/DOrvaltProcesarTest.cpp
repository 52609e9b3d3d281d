// The export run as the export form runs it: the progress window it shows,
// the final message box, the errors button, the error list and the record
// counter, with movement rows held in memory (rows whose third party needs no
// lookup: none, or a code that is no number).

#include "GnLibreTestSupport.h"

#include "DialogScreenshot.h"
#include "TextFileLines.h"
#include "export/DOrvalt.h"
#include "export/IPaquetesOrvalt.h"
#include "export/forms/UOrvalt.h"
#include "export/forms/UOrvaltResumen.h"
#include "framework/forms/UINFOP50.h"

#include "data/USClientDataSet.h"
#include "db/DataPacket.h"
#include "report/PreviewDialog.h"
#include "rtl/Exception.h"
#include "ui/MessageScript.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace
{

// What the progress window showed when the run finished it.
struct VentanaAlFinal {
    // Stays false when a run ends before it asks for a window, as when the file cannot be created.
    bool creada = false;
    QString mensaje;
    QString item;
    QString errores;
    QString ultimoError;
};

// The form's own progress window, watched: the test sees its labels when the
// run finishes it, and may press its stop button when an item ends.
class VentanaVigilada : public IProgresoProceso
{
public:
    // Takes over the real window but only refers to the record, which belongs to the form and so
    // must outlive this wrapper.
    VentanaVigilada(std::unique_ptr<IProgresoProceso> pVentana, VentanaAlFinal &pAlFinal,
                    int pInDetenerTrasItem)
        : FVentana(std::move(pVentana)), FAlFinal(pAlFinal), FInDetenerTrasItem(pInDetenerTrasItem)
    {
        FAlFinal.creada = true;
    }
    void Iniciar(int pInTotal) override { FVentana->Iniciar(pInTotal); }
    void Item(int pInItem, const QString &pStTexto) override
    {
        // Kept because ItemTerminado does not say which item has ended.
        FInItem = pInItem;
        FVentana->Item(pInItem, pStTexto);
    }
    void ItemTerminado() override
    {
        // The real window hears of the end first and the button is pressed afterwards, so the item
        // counts as done and the stop is seen before the next row. Rows are numbered from 1, so a
        // stop value of 0 never matches.
        FVentana->ItemTerminado();
        if (FInItem == FInDetenerTrasItem)
            Ventana().findChild<QAbstractButton *>(QStringLiteral("BDetenerProceso"))->click();
    }
    void Error(const QString &pStError) override { FVentana->Error(pStError); }
    void Mensaje(const QString &pStMensaje) override { FVentana->Mensaje(pStMensaje); }
    void Finalizar() override
    {
        // The labels are read after the window has finished, since that may still change them, and
        // are copied as text because the window does not outlive the run for the test to look at.
        FVentana->Finalizar();
        FAlFinal.mensaje = Etiqueta("LMensajeDelProceso");
        FAlFinal.item = Etiqueta("LItemActual");
        FAlFinal.errores = Etiqueta("LNumeroDeErroresProducidos");
        FAlFinal.ultimoError = Etiqueta("LUltimoError");
    }
    bool Continuar() override { return FVentana->Continuar(); }

private:
    // The cast to a reference throws if the form ever hands out another kind of window, which is
    // better than reading labels that are not there.
    TFrmInfoP50 &Ventana() const { return dynamic_cast<TFrmInfoP50 &>(*FVentana); }
    QString Etiqueta(const char *pStNombre) const
    {
        return Ventana().findChild<QLabel *>(QString::fromLatin1(pStNombre))->text();
    }

    std::unique_ptr<IProgresoProceso> FVentana;
    VentanaAlFinal &FAlFinal;
    int FInDetenerTrasItem;
    int FInItem = 0;
};

// Replaces the form's factory of progress windows. The run asks the form for a window and gets the
// real one inside the watcher, so the path tested is the one the user takes.
class TFrmOrvaltVigilada : public TFrmOrvalt
{
public:
    using TFrmOrvalt::TFrmOrvalt;
    std::unique_ptr<IProgresoProceso> CrearVentanaProgreso() override
    {
        return std::make_unique<VentanaVigilada>(TFrmOrvalt::CrearVentanaProgreso(), alFinal,
                                                 detenerTrasItem);
    }
    VentanaAlFinal alFinal;
    // The number of the row after which the stop button is pressed; 0 lets the run go to its end.
    int detenerTrasItem = 0;
};

class ProcesarTest : public GnLibreTest
{
protected:
    // The title is set here because the final message box takes its caption from it, which a test
    // checks.
    ProcesarTest() { forma.setWindowTitle(QStringLiteral("Exportación de movimientos")); }

    // One row of cdsOrvalt; NIT_TERC nullptr for null.
    struct Movimiento {
        // The defaults form a valid debit row, so a test names only the columns it is about; named
        // initialisers must keep this order. The texts are plain pointers, not copies: they must
        // live until Paquete has turned the row into variants.
        const char *unidad = "U01";
        const char *cuenta = "510506";
        double valor = 100.0;
        const char *naturaleza = "D";
        const char *observacion = "";
        const char *nit = nullptr;
    };

    // The rows of cdsOrvalt, as a fetch would bring them.
    void CargarMovimientos(const QList<Movimiento> &pFilas)
    {
        // Replaces whatever rows the dataset had. A run leaves it closed, so each run needs its
        // rows loaded again.
        dtm.cdsOrvalt->setData(Paquete(pFilas));
    }
    db::DataPacket Paquete(const QList<Movimiento> &pFilas) const
    {
        db::FieldDefs lDefiniciones;
        // The columns are taken from the dataset's own fields, so the packet always fits
        // cdsOrvalt.
        for (const db::Field *lCampo : dtm.cdsOrvalt->fields())
            lDefiniciones.append(lCampo->fieldDef());
        db::DataPacket lPaquete(lDefiniciones);
        for (const Movimiento &lMov : pFilas) {
            const int lFila = lPaquete.appendRow();
            // The values go in by position, so their order has to be that of the dataset's fields.
            // A missing NIT becomes a null variant and not an empty text.
            const QList<rtl::Variant> lValores{QString::fromUtf8(lMov.unidad),
                                               "CC100",
                                               QString::fromUtf8(lMov.cuenta),
                                               lMov.valor,
                                               QString::fromUtf8(lMov.naturaleza),
                                               QString::fromUtf8(lMov.observacion),
                                               lMov.nit ? rtl::Variant(QString::fromUtf8(lMov.nit))
                                                        : rtl::Variant::null()};
            for (int lColumna = 0; lColumna < lValores.size(); ++lColumna)
                lPaquete.setValue(lFila, lColumna, lValores.at(lColumna));
        }
        return lPaquete;
    }
    // Rows that differ only in their remark and NIT_TERC.
    void CargarFilas(const QList<std::pair<const char *, const char *>> &pFilas)
    {
        QList<Movimiento> lMovimientos;
        for (const auto &[lStObservacion, lStNit] : pFilas)
            lMovimientos.append(Movimiento{.observacion = lStObservacion, .nit = lStNit});
        CargarMovimientos(lMovimientos);
    }

    QStringList Lineas(const QString &pStRuta, const QByteArray &pStCodigo = "windows-1252") const
    {
        // The code page must be the one the run wrote with, or accented letters would be read
        // wrongly.
        return testsupport::fileLines(pStRuta, pStCodigo);
    }
    QStringList ListaDeErrores() const
    {
        QStringList lErrores;
        db::ClientDataSet &lLista = *lib.CdsRptErrores;
        // Walks the shared dataset itself, so its cursor ends after the last error.
        for (lLista.first(); !lLista.eof(); lLista.next())
            lErrores << lLista.fieldByName(QStringLiteral("TXT_ERRO"))->asString();
        return lErrores;
    }
    QString Contador() const { return forma.findChild<QGroupBox *>("GrbDatos")->title(); }
    bool ErroresHabilitado() const
    {
        return forma.findChild<QAbstractButton *>("BitBtnErrores")->isEnabled();
    }
    QString Ruta(const QString &pStNombre) const { return carpeta.filePath(pStNombre); }

    // The order of these members matters: the form is given the data module's address, so dtm is
    // built before it and destroyed after it. The folder comes first and so is removed last, when
    // nothing that may hold a file in it is left.
    QTemporaryDir carpeta;
    TDtmOrvalt dtm;
    TFrmOrvaltVigilada forma{&dtm};
    ui::MessageScript guion;
};

TEST_F(ProcesarTest, FailedRowIsLoggedSkippedAndEnablesTheErrorsButton)
{
    // The code 9A of the second row is no number, so that row fails before it has a line. The rows
    // around it show that the run goes on.
    CargarFilas({{"fila uno", nullptr}, {"fila dos", "9A"}, {"fila tres", nullptr}});
    dtm.procesar(Ruta("a.csv"), QStringLiteral(","));

    const QStringList lLineas = Lineas(Ruta("a.csv"));
    ASSERT_EQ(lLineas.size(), 2);
    EXPECT_TRUE(lLineas.at(0).contains("fila uno"));
    EXPECT_TRUE(lLineas.at(1).contains("fila tres"));
    const QStringList lErrores = ListaDeErrores();
    ASSERT_EQ(lErrores.size(), 1);
    EXPECT_TRUE(lErrores.first().contains("'9A'")) << lErrores.first().toStdString();
    ASSERT_EQ(guion.messages().size(), 1);
    EXPECT_EQ(guion.messages().first().text, "Proceso terminado con errores");
    EXPECT_EQ(guion.messages().first().kind, ui::MessageKind::Information);
    EXPECT_EQ(guion.messages().first().caption, "Exportación de movimientos");
    EXPECT_TRUE(ErroresHabilitado());
    // The run closes the dataset when it ends, so the counter falls to 0 although three rows were
    // read.
    EXPECT_EQ(Contador(), "Nro. Reg(0)");
    EXPECT_FALSE(dtm.cdsOrvalt->active());
    EXPECT_EQ(forma.alFinal.mensaje, "PROCESO TERMINADO");
    EXPECT_EQ(forma.alFinal.item, "3 de 3");
    // The window counts the run's errors and shows the last one.
    EXPECT_EQ(forma.alFinal.errores, "1");
    // The text starts with the number of the failed row, padded with blanks, and is followed by
    // the reason.
    EXPECT_TRUE(forma.alFinal.ultimoError.startsWith(QStringLiteral("2   : ")) &&
                forma.alFinal.ultimoError.contains(QStringLiteral("'9A'")))
        << forma.alFinal.ultimoError.toStdString();
    EXPECT_EQ(dtm.LineasEscritas(), 2);

    // The next run starts a new error list and a clean run disables the button.
    CargarFilas({{"otra", nullptr}});
    dtm.procesar(Ruta("a.csv"), QStringLiteral(","));
    EXPECT_EQ(Lineas(Ruta("a.csv")).size(), 1);
    EXPECT_TRUE(ListaDeErrores().isEmpty());
    EXPECT_EQ(guion.messages().last().text, "Proceso terminado exitosamente");
    EXPECT_FALSE(ErroresHabilitado());
}

TEST_F(ProcesarTest, StopButtonEndsTheRunBeforeTheNextRow)
{
    // The button is pressed when row 1 ends. That row was already written, so the file holds
    // exactly one line.
    forma.detenerTrasItem = 1;
    CargarFilas({{"fila uno", nullptr}, {"fila dos", nullptr}, {"fila tres", nullptr}});
    dtm.procesar(Ruta("b.csv"), QStringLiteral(";"));

    const QStringList lLineas = Lineas(Ruta("b.csv"));
    ASSERT_EQ(lLineas.size(), 1);
    EXPECT_TRUE(lLineas.first().contains("fila uno"));
    EXPECT_EQ(forma.alFinal.mensaje, "DETENIENDO EL PROCESO...");
    EXPECT_EQ(forma.alFinal.item, "1 de 3");
    // A stop at the user's request is no error: the message box reports success. Only the window's
    // text and the summary tell that rows were left out.
    EXPECT_EQ(guion.messages().last().text, "Proceso terminado exitosamente");
    EXPECT_EQ(Contador(), "Nro. Reg(0)");
    // The summary says that the run was stopped, and where.
    EXPECT_EQ(TRptResumenOrvalt::TextoEstado(dtm.UltimaCorrida()),
              "Proceso detenido por solicitud tras 1 de 3 filas");
}

TEST_F(ProcesarTest, FailuresOfTheFileAreCountedOnce)
{
    struct Caso {
        const char *que;
        QString ruta;
        bool ventana; // the file was created, so a window was shown
    };
    const QList<Caso> lCasos{
        {"folder that does not exist", Ruta("falta/c.csv"), false},
        // Every write to /dev/full fails: the buffered lines are lost when the
        // file is closed, which must not pass for success.
        {"device without room", QStringLiteral("/dev/full"), true},
    };
    for (const Caso &lCaso : lCasos) {
        // The form serves both cases, so the record is emptied; otherwise a window seen in one
        // case would count for the next.
        forma.alFinal = {};
        CargarFilas({{"fila uno", nullptr}, {"fila dos", nullptr}});
        dtm.procesar(lCaso.ruta, QStringLiteral(","));

        // Two rows were loaded but the list has one entry: the failure belongs to the file and is
        // not repeated for each row.
        EXPECT_EQ(ListaDeErrores().size(), 1) << lCaso.que;
        // The Part's final message, and why no file was written.
        const QString lStMensaje = guion.messages().last().text;
        EXPECT_TRUE(lStMensaje.startsWith(
            QStringLiteral("Proceso terminado con errores\n\nNo se escribió ningún archivo: ")))
            << lCaso.que << ": " << lStMensaje.toStdString();
        // The reason comes from the system and is not spelled out here. It is cut from the message
        // box, everything after the first "archivo: ", and must be the same in the summary.
        EXPECT_EQ(TRptResumenOrvalt::TextoEstado(dtm.UltimaCorrida()),
                  QStringLiteral("No se escribió ningún archivo: ") +
                      lStMensaje.section(QStringLiteral("archivo: "), 1))
            << lCaso.que;
        EXPECT_TRUE(ErroresHabilitado()) << lCaso.que;
        EXPECT_EQ(forma.alFinal.creada, lCaso.ventana) << lCaso.que;
        EXPECT_EQ(Contador(), "Nro. Reg(0)") << lCaso.que;
    }
    EXPECT_FALSE(QFile::exists(Ruta("falta/c.csv")));
}

TEST_F(ProcesarTest, ControlTotalsAreThoseOfTheLinesTheFileHolds)
{
    // 0.1 + 0.2 in binary floating point is not 0.3: the decimal totals are.
    CargarMovimientos({
        {.unidad = "U01", .cuenta = "510506", .valor = 0.1, .naturaleza = "D"},
        {.unidad = "U01", .cuenta = "510506", .valor = 0.2, .naturaleza = "D"},
        {.unidad = "U02", .cuenta = "2505", .valor = 0.3, .naturaleza = "C"},
        {.unidad = "U02", .cuenta = "2505", .valor = 55.5, .naturaleza = "X"},
        {.unidad = "U01", .cuenta = "510506", .valor = 7.0, .naturaleza = "D", .nit = "9A"},
        {.unidad = "U01 ", .cuenta = "510506  ", .valor = 1234.5, .naturaleza = "C"},
        {.unidad = "U01", .cuenta = "510506", .valor = 1234.5, .naturaleza = "D"},
    });
    dtm.procesar(Ruta("t.csv"), QStringLiteral(";"));
    // Seven rows give six lines: the one with the code 9A fails and the one of nature X is still
    // written.
    ASSERT_EQ(Lineas(Ruta("t.csv")).size(), 6);

    const TTotalesControl &lTot = dtm.TotalesControl();
    EXPECT_EQ(lTot.FilasLeidas(), 7);
    EXPECT_EQ(lTot.LineasEscritas(), 6);
    EXPECT_EQ(lTot.FilasFallidas(), 1);
    // Debits are 0.1 + 0.2 + 1234.5 = 1234.8 and credits 0.3 + 1234.5 = 1234.8. The 55.5 of nature
    // X goes to neither side, and the 7.0 of the failed row is left out because it has no line.
    EXPECT_EQ(lTot.Texto(lTot.TotalDebito()), "1234,8");
    EXPECT_EQ(lTot.Texto(lTot.TotalCredito()), "1234,8");
    EXPECT_TRUE(lTot.Diferencia().EsCero());
    EXPECT_TRUE(lTot.Cuadra());
    ASSERT_EQ(lTot.FilasSinNaturaleza().size(), 1);
    const TMovimientoExportado &lSin = lTot.FilasSinNaturaleza().first();
    // The row number is its place among the rows read, from 1.
    EXPECT_EQ(lSin.fila, 4);
    EXPECT_EQ(lSin.naturaleza, "X");
    EXPECT_EQ(lSin.valor, "55,5");
    EXPECT_EQ(lSin.cuenta, "2505");

    // Per business unit and account, trailing blanks of the fixed-length
    // columns aside; the row of nature "X" is a line of its account.
    const auto &lCuentas = lTot.PorCuenta();
    // "U01 " with "510506  " falls under the same key as U01 with 510506; without the trimming
    // there would be three accounts.
    ASSERT_EQ(lCuentas.size(), 2);
    const TTotalCuenta &lU01 = lCuentas.value({"U01", "510506"});
    EXPECT_EQ(lTot.Texto(lU01.debito), "1234,8");
    EXPECT_EQ(lTot.Texto(lU01.credito), "1234,5");
    // Rows 1, 2, 6 and 7. The failed fifth row has the same account but is not counted.
    EXPECT_EQ(lU01.lineas, 4);
    const TTotalCuenta &lU02 = lCuentas.value({"U02", "2505"});
    EXPECT_EQ(lTot.Texto(lU02.credito), "0,3");
    // The credit of 0.3 and the row of nature X: the latter adds a line but no amount.
    EXPECT_EQ(lU02.lineas, 2);
    EXPECT_EQ(lCuentas.firstKey(), TTotalesControl::Clave("U01", "510506"));

    // One credit more: the posting no longer balances.
    CargarMovimientos({{.valor = 10.0, .naturaleza = "D"}, {.valor = 10.01, .naturaleza = "C"}});
    dtm.procesar(Ruta("t.csv"), QStringLiteral(";"));
    EXPECT_FALSE(dtm.TotalesControl().Cuadra());
    // The difference is debit less credit, 10.00 - 10.01 = -0.01, so a negative one means too much
    // credit. The new run starts from zero: the failed row of the first is gone from the count.
    EXPECT_EQ(dtm.TotalesControl().Texto(dtm.TotalesControl().Diferencia()), "-0,01");
    EXPECT_EQ(dtm.TotalesControl().FilasFallidas(), 0);
}

TEST_F(ProcesarTest, TotalsCountNoLineTheFileLost)
{
    // Every write to /dev/full fails: the lines never reach the file.
    CargarMovimientos({{.valor = 5.0, .naturaleza = "D"}, {.valor = 5.0, .naturaleza = "C"}});
    dtm.procesar(QStringLiteral("/dev/full"), QStringLiteral(","));
    const TTotalesControl &lTot = dtm.TotalesControl();
    EXPECT_EQ(lTot.FilasLeidas(), 2);
    // The rows were read and formatted, but totals of lines that no file holds would mislead
    // whoever checks the posting, so everything but the rows read is zero.
    EXPECT_EQ(lTot.LineasEscritas(), 0);
    EXPECT_TRUE(lTot.TotalDebito().EsCero());
    EXPECT_TRUE(lTot.PorCuenta().isEmpty());
}

TEST_F(ProcesarTest, ASimulatedRunWritesNoFileButKeepsItsTotals)
{
    // A file that already exists under the chosen name: a simulated run must leave its contents
    // alone, just as it must not create a new one.
    QFile lExistente(Ruta("s.csv"));
    ASSERT_TRUE(lExistente.open(QIODevice::WriteOnly));
    lExistente.write("antes\r\n");
    lExistente.close();

    dtm.AsignarSimulacion(true);
    CargarMovimientos({{.valor = 5.0, .naturaleza = "D"}, {.valor = 5.0, .naturaleza = "C"}});
    dtm.procesar(Ruta("s.csv"), QStringLiteral(","));
    // No rows are loaded before this run and the one before closed the dataset, so it reads
    // nothing.
    dtm.procesar(Ruta("nuevo.csv"), QStringLiteral(","));
    EXPECT_EQ(dtm.TotalesControl().FilasLeidas(), 0); // the second run had no rows
    CargarMovimientos({{.valor = 5.0, .naturaleza = "D"}, {.valor = 5.0, .naturaleza = "C"}});
    dtm.procesar(Ruta("nuevo.csv"), QStringLiteral(","));

    EXPECT_EQ(dtm.TotalesControl().LineasEscritas(), 2);
    // The count of lines is what a real run would have written, although none reached a file.
    EXPECT_EQ(dtm.LineasEscritas(), 2);
    EXPECT_TRUE(dtm.TotalesControl().Cuadra());
    EXPECT_EQ(Lineas(Ruta("s.csv")), QStringList{"antes"});
    EXPECT_FALSE(QFile::exists(Ruta("nuevo.csv")));
    // Hidden files are listed too, so a temporary file left behind by the simulation would show.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.csv"});
    EXPECT_EQ(guion.messages().last().text, "Proceso terminado exitosamente");
}

TEST_F(ProcesarTest, ResumenOpensTheControlTotalsReportWhosePdfHoldsThem)
{
    auto *lResumen = forma.findChild<QAbstractButton *>("BitBtnResumen");
    ASSERT_TRUE(lResumen);
    // There is nothing to sum up before the first run, so the button starts disabled.
    EXPECT_FALSE(lResumen->isEnabled());
    CargarMovimientos({
        {.unidad = "U01", .cuenta = "510506", .valor = 0.1, .naturaleza = "D"},
        {.unidad = "U01", .cuenta = "510506", .valor = 0.2, .naturaleza = "D"},
        {.unidad = "U02", .cuenta = "2505", .valor = 0.3, .naturaleza = "C"},
        {.unidad = "U02", .cuenta = "2505", .valor = 55.5, .naturaleza = "X"},
        {.unidad = "U01", .cuenta = "510506", .valor = 7.0, .naturaleza = "D", .nit = "9A"},
    });
    dtm.procesar(Ruta("r.csv"), QStringLiteral(","));
    ASSERT_TRUE(lResumen->isEnabled());

    const QString lStPdf = Ruta("resumen.pdf");
    // Both answers are set up before the click. The preview is modal, and its export asks for a
    // file name while it is still open, so the click returns only after the PDF has been written.
    guion.answerFile(lStPdf);
    bool lBoVistaPrevia = false;
    guion.answerModal([&lBoVistaPrevia](QDialog &pDialogo) {
        // Any other dialog that comes up is just accepted; the flag then tells whether the preview
        // was among them.
        if (auto *lVista = qobject_cast<report::PreviewDialog *>(&pDialogo)) {
            lBoVistaPrevia = true;
            lVista->exportPdf();
        }
        return int(QDialog::Accepted);
    });
    lResumen->click();
    EXPECT_TRUE(lBoVistaPrevia);
    ASSERT_TRUE(QFile::exists(lStPdf));

    QProcess lTexto;
    // Needs the pdftotext tool of Poppler on the path. With -layout the cells of a table row stay
    // on one line, and the last dash sends the text to standard output.
    lTexto.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), lStPdf, QStringLiteral("-")});
    ASSERT_TRUE(lTexto.waitForFinished(30000));
    const QString lStPaginas = QString::fromUtf8(lTexto.readAllStandardOutput());
    QStringList lLineas;
    // Collapses the runs of blanks that -layout puts between columns, so the expected lines do not
    // depend on the widths in the report.
    for (const QString &lStLinea : lStPaginas.split(u'\n'))
        lLineas << lStLinea.simplified();
    // Five rows, one failed: four lines. U01 has 0.1 + 0.2 = 0.3 as debit in two lines. U02 has
    // 0.3 as credit, also in two lines, because the row of nature X counts as a line and is listed
    // apart with its row number.
    const QStringList lEsperadas{
        "Resumen de la exportación Página: 1",
        "Archivo: " + Ruta("r.csv"),
        "Filas leídas: 5",
        "Líneas escritas: 4",
        "Filas con error: 1",
        "Total débito: 0,3",
        "Total crédito: 0,3",
        "Diferencia: 0",
        "Filas sin naturaleza D ni C: 1",
        "La contabilización cuadra",
        "Unidad de Negocio Cuenta Débito Crédito Líneas",
        "U01 510506 0,3 0 2",
        "U02 2505 0 0,3 2",
        "Sin naturaleza D ni C, fila 4: unidad U02, cuenta 2505, naturaleza \"X\", valor 55,5",
    };
    for (const QString &lStEsperada : lEsperadas)
        EXPECT_TRUE(lLineas.contains(lStEsperada)) << lStEsperada.toStdString() << "\n"
                                                   << lStPaginas.toStdString();

    // The folder named by the environment variable wins; without it the parent of the program's
    // own folder is used.
    const QString lStCarpeta =
        QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/..")))
            .filePath(QStringLiteral("screenshots"));
    QDir().mkpath(lStCarpeta);
    QProcess lImagen;
    // Draws the first page alone as a small PNG. With -singlefile the name gets no page number, so
    // each run writes over the same picture.
    lImagen.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), QStringLiteral("-singlefile"), lStPdf,
                   QDir(lStCarpeta).filePath(QStringLiteral("orvalt_resumen"))});
    EXPECT_TRUE(lImagen.waitForFinished(30000));
    forma.resize(900, 600);
    EXPECT_TRUE(SaveDialogScreenshot(forma, QStringLiteral("orvalt_botones_resumen.png")));
}

// Movement rows in packets, as the batch runner's fetches bring them: the
// first one is in cdsOrvalt, the others replace it one after another; the
// packet numbered pInFalla (from 0) fails to come.
class PaquetesEnMemoria : public IPaquetesOrvalt
{
public:
    PaquetesEnMemoria(QList<db::DataPacket> pPaquetes, int pInTotal, int pInFalla)
        : FPaquetes(std::move(pPaquetes)), FInTotal(pInTotal), FInFalla(pInFalla)
    {
    }
    int TotalDeFilas() const override { return FInTotal; }
    // Puts the next packet in the dataset, replacing the one there, and returns false when none is
    // left. A packet marked to fail throws in its turn, after the earlier ones have been
    // delivered.
    bool CargarSiguiente(SClientDataSet &pCdsOrvalt) override
    {
        if (FInSiguiente >= FPaquetes.size())
            return false;
        if (FInSiguiente == FInFalla)
            throw rtl::DatabaseError(QStringLiteral("El paquete no llegó"));
        pCdsOrvalt.setData(FPaquetes.at(FInSiguiente++));
        return true;
    }
    QList<std::optional<db::DataPacket>> TraerVarios(const QList<db::ProviderRequest> &) override
    {
        // No lookup is answered ahead of time, as no server stands behind these packets.
        return {};
    }

private:
    QList<db::DataPacket> FPaquetes;
    int FInTotal;
    int FInFalla;
    // Starts at 1 because the caller loads packet 0 into cdsOrvalt itself before the run.
    qsizetype FInSiguiente = 1;
};

// What a run left: the file, the error list, the totals, the window.
struct Resultado {
    QByteArray bytes;
    QStringList errores;
    int leidas = 0, escritas = 0, fallidas = 0, lineas = 0;
    QString debito, credito, item;
    QList<int> sinNaturaleza;
    // The generated comparison covers each field, so a single check of equality compares the
    // file's bytes, the order of the errors, the totals and the window.
    bool operator==(const Resultado &) const = default;
};

class ProcesarEnOrdenTest : public ProcesarTest
{
protected:
    // Row i: no third party every third row (a line); a code that is no
    // number (an error before the line) or a code whose lookup fails (no
    // server to ask: an error of the lookup) in between; natures D, C and X
    // in turn.
    QList<Movimiento> Filas(int pInFilas)
    {
        QList<Movimiento> lFilas;
        for (int i = 1; i <= pInFilas; ++i) {
            // A deque, because adding at its end leaves the elements already there in place: the
            // first reference is still used after the second text is added, and the rows keep
            // pointers into both until they are packed.
            const QByteArray &lObservacion = FTextos.emplace_back("fila " + QByteArray::number(i));
            const QByteArray &lNoNumero = FTextos.emplace_back(QByteArray::number(i) + "A");
            // Row 1 gets "1A", row 2 gets "9001", row 3 none, and so on. So of each three rows the
            // third alone ends as a line in the file.
            const char *lNit = i % 3 == 0 ? nullptr : i % 3 == 1 ? lNoNumero.constData() : "9001";
            // Rows 1 to 4 are D, C, D and X. The cycle of four against the cycle of three for the
            // codes brings rows with a line through all three natures.
            const char *lNaturaleza = i % 4 == 0 ? "X" : i % 2 ? "D" : "C";
            lFilas.append({.valor = i * 1.25,
                           .naturaleza = lNaturaleza,
                           .observacion = lObservacion.constData(),
                           .nit = lNit});
        }
        return lFilas;
    }
    std::deque<QByteArray> FTextos; // the texts of the rows' columns

    // Runs over pFilas in packets of pInPorPaquete rows (0: all in
    // cdsOrvalt), formatted with pAjustes.
    Resultado Correr(const QList<Movimiento> &pFilas, int pInPorPaquete, TAjustesFormato pAjustes,
                     int pInFalla = -1)
    {
        QList<db::DataPacket> lPaquetes;
        // Without a packet size one packet takes all the rows. There must be at least one row: an
        // empty list would leave no first packet to load below.
        const int lInPorPaquete = pInPorPaquete > 0 ? pInPorPaquete : int(pFilas.size());
        for (qsizetype i = 0; i < pFilas.size(); i += lInPorPaquete)
            lPaquetes.append(Paquete(pFilas.mid(i, lInPorPaquete)));
        PaquetesEnMemoria lFuente(lPaquetes, int(pFilas.size()), pInFalla);
        // The first packet is loaded by hand, since the source hands out only those after it.
        dtm.cdsOrvalt->setData(lPaquetes.first());
        dtm.AsignarPaquetes(pInPorPaquete > 0 ? &lFuente : nullptr);
        dtm.AsignarAjustesFormato(pAjustes);
        forma.alFinal = {};
        const QString lStRuta = Ruta("orden.csv");
        dtm.procesar(lStRuta, QStringLiteral(";"));
        // The source is a local of this function, so the data module must let go of it before the
        // return.
        dtm.AsignarPaquetes(nullptr);

        Resultado lResultado;
        QFile lArchivo(lStRuta);
        // If the file cannot be opened the bytes stay empty. The path is the same for each run in
        // a test, so after a run that replaces nothing these are the bytes of the run before.
        if (lArchivo.open(QIODevice::ReadOnly))
            lResultado.bytes = lArchivo.readAll();
        lResultado.errores = ListaDeErrores();
        const TTotalesControl &lTot = dtm.TotalesControl();
        lResultado.leidas = lTot.FilasLeidas();
        lResultado.escritas = lTot.LineasEscritas();
        lResultado.fallidas = lTot.FilasFallidas();
        lResultado.lineas = dtm.LineasEscritas();
        lResultado.debito = lTot.Texto(lTot.TotalDebito());
        lResultado.credito = lTot.Texto(lTot.TotalCredito());
        for (const TMovimientoExportado &lMov : lTot.FilasSinNaturaleza())
            lResultado.sinNaturaleza << lMov.fila;
        lResultado.item = forma.alFinal.item;
        return lResultado;
    }
};

TEST_F(ProcesarEnOrdenTest, ThreadsBlocksAndPacketsLeaveWhatOneThreadLeaves)
{
    const QList<Movimiento> lFilas = Filas(90);
    // With no threads and a block larger than the 90 rows everything is done in one go, which
    // gives the order the other settings have to reproduce.
    const Resultado lReferencia = Correr(lFilas, 0, {.hilos = 0, .filasPorBloque = 100000});
    // Every third of the 90 rows has a line, 30 in all; the other 60 each leave an error.
    ASSERT_EQ(lReferencia.lineas, 30);
    ASSERT_EQ(lReferencia.errores.size(), 60);
    EXPECT_TRUE(lReferencia.errores.first().contains("'1A'"));
    EXPECT_EQ(lReferencia.item, "90 de 90");

    struct Caso {
        int porPaquete;
        TAjustesFormato ajustes;
    };
    const QList<Caso> lCasos{
        {0, {.hilos = 3, .filasPorBloque = 4}},  // one big packet in blocks
        {7, {.hilos = 4, .filasPorBloque = 3}},  // blocks across packets
        {1, {.hilos = 6, .filasPorBloque = 1}},  // a packet and a block per row
        {10, {.hilos = 0, .filasPorBloque = 2}}, // packets, no threads
    };
    for (const Caso &lCaso : lCasos) {
        SCOPED_TRACE(testing::Message() << lCaso.porPaquete << " rows a packet, "
                                        << lCaso.ajustes.hilos << " threads");
        // Several times: an order that depends on the threads' timing shows.
        for (int lVez = 0; lVez < 5; ++lVez)
            EXPECT_TRUE(Correr(lFilas, lCaso.porPaquete, lCaso.ajustes) == lReferencia);
    }
}

TEST_F(ProcesarEnOrdenTest, AStopOrAMissingPacketKeepsExactlyTheRowsBefore)
{
    const QList<Movimiento> lFilas = Filas(60);
    const Resultado lReferencia = Correr(lFilas, 0, {.hilos = 0, .filasPorBloque = 100000});
    // Splitting takes away the line feeds, so the helper below puts one back after each line to
    // rebuild the exact bytes.
    const QList<QByteArray> lLineas = lReferencia.bytes.split('\n');
    // Of the first n rows, n / 3 have a line; the others are errors.
    const auto lPrimeras = [&lLineas](int pInFilas) {
        QByteArray lBytes;
        for (int i = 0; i < pInFilas / 3; ++i)
            lBytes += lLineas.at(i) + '\n';
        return lBytes;
    };
    const TAjustesFormato lAjustes{.hilos = 4, .filasPorBloque = 2};

    // Row 31 is the first of a packet of 5 and of a block of 2, so later rows may already be
    // formatted when the stop comes; none of them may show in the result.
    forma.detenerTrasItem = 31;
    Resultado lDetenida = Correr(lFilas, 5, lAjustes);
    forma.detenerTrasItem = 0;
    EXPECT_EQ(lDetenida.bytes, lPrimeras(31));
    // Of 31 rows 31 / 3 = 10 have a line, which leaves the first 21 errors of the reference, in
    // the same order.
    EXPECT_EQ(lDetenida.errores, lReferencia.errores.mid(0, 31 - 31 / 3));
    EXPECT_EQ(lDetenida.leidas, 31);
    EXPECT_EQ(lDetenida.escritas, 10);
    EXPECT_EQ(lDetenida.item, "31 de 60");

    // The fourth packet (rows 22 to 28) fails: the run is incomplete. The
    // rows of the three before are gone through and their errors listed,
    // but the file of the stopped run stays as it was, the hidden one is
    // removed, and the packet's failure is no row error.
    Resultado lCortada = Correr(lFilas, 7, lAjustes, 3);
    // These are the bytes of the stopped run above, which wrote to the same path: the incomplete
    // run did not replace them.
    EXPECT_EQ(lCortada.bytes, lPrimeras(31));
    EXPECT_FALSE(QFile::exists(Ruta(".orden.csv.part")));
    EXPECT_EQ(lCortada.errores, lReferencia.errores.mid(0, 21 - 21 / 3));
    EXPECT_EQ(lCortada.leidas, 21);
    // Lines were formatted for 7 of the rows, but none counts as written, since the file they were
    // meant for was given up.
    EXPECT_EQ(lCortada.lineas, 0);
    EXPECT_EQ(dtm.UltimaCorrida().incompleta, "El paquete no llegó");
    EXPECT_FALSE(dtm.TotalesControl().CuadreComprobado()) << "the balance of part of the rows";
    EXPECT_EQ(guion.messages().last().text,
              "Proceso terminado con errores\n\nProceso incompleto: se leyeron 21 de 60 filas y "
              "el archivo no se reemplazó. El paquete no llegó");
}

TEST_F(ProcesarEnOrdenTest, ACodePageWithAStateIsEncodedAsOneText)
{
    // UTF-16 marks its start once: lines encoded one by one would mark each.
    const QList<Movimiento> lFilas = Filas(30);
    const Resultado lReferencia = Correr(lFilas, 0, {.hilos = 0, .filasPorBloque = 100000});
    dtm.AsignarCodigoPagina("UTF-16");
    const Resultado lUtf16 = Correr(lFilas, 4, {.hilos = 3, .filasPorBloque = 2});
    dtm.AsignarCodigoPagina("windows-1252");
    // The mark is counted in both byte orders, so the test does not depend on the one the encoder
    // chooses. Blocks encoded apart by the three threads would each bring their own.
    EXPECT_EQ(lUtf16.bytes.count("\xFF\xFE") + lUtf16.bytes.count("\xFE\xFF"), 1);
    // Read back as UTF-16, the lines must be those of the single-byte run. The file ends with a
    // line break, so the split leaves an empty last part, which is skipped.
    EXPECT_EQ(
        Lineas(Ruta("orden.csv"), "UTF-16"),
        QString::fromLatin1(lReferencia.bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    EXPECT_EQ(lUtf16.errores, lReferencia.errores);
}

} // namespace
