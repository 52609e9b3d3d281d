/*
 * Sends one small report to a PDF file, a printer and the preview dialog, and checks what arrives
 * there. PDF results are read back through the reporttest helpers, which run external tools, and
 * compared with the texts and the page count of the prepared report. Files go into a temporary
 * directory that is removed with the fixture. For the modal preview, ui::MessageScript gets its
 * answers beforehand, because showReport() returns only after the dialog has closed.
 */
#include "ReportTestSupport.h"

#include "report/PreviewDialog.h"
#include "report/Report.h"
#include "report/ReportError.h"

#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

using report::BandKind;

namespace
{

// Three rows, the first with a bold code and the last in italics, and a
// footer with the page number: enough to see text, styles and pages in a PDF.
class ReportOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its directory.
        ASSERT_TRUE(dir.isValid());
        rows = reporttest::memoryDataSet(
            {db::FieldDef{QStringLiteral("TXT"), db::FieldType::WideString, 1024}},
            {{rtl::Variant(QStringLiteral("<b>12</b>  Cuenta sin tercero"))},
             {rtl::Variant(QStringLiteral("Centro de costo inválido"))},
             {rtl::Variant(QStringLiteral("<i>Revisión</i> pendiente"))}});
        report.setTitle(QStringLiteral("Reporte de prueba"));
        report.addBand(BandKind::PageHeader, QStringLiteral("Cab"), 10)
            .addMemo(QStringLiteral("Titulo"), QRectF(0, 0, 120, 6),
                     QStringLiteral("Título del reporte"));
        auto &data = report.addBand(BandKind::MasterData, QStringLiteral("Datos"), 5);
        data.setDataSetName(QStringLiteral("Cds"));
        report::Memo &memo = data.addMemo(QStringLiteral("Texto"), QRectF(0, 0, 190, 5),
                                          QStringLiteral("[Cds.\"TXT\"]"));
        memo.allowTags = true;
        memo.stretch = true;
        memo.font = QFont(QStringLiteral("Arial"));
        memo.font.setPixelSize(11);
        report.addBand(BandKind::PageFooter, QStringLiteral("Pie"), 6)
            .addMemo(QStringLiteral("Pagina"), QRectF(0, 0, 40, 5),
                     QStringLiteral("Página [PAGE#]"));
        report.setDataSet(QStringLiteral("Cds"), rows.get());
    }

    // Only builds the name; neither the file nor missing folders are created, which the test of
    // the unwritable path relies on.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    // Has to outlive `report`, which holds a plain pointer to it; the order of declaration sees to
    // that.
    std::unique_ptr<db::ClientDataSet> rows;
    report::Report report;
};

TEST_F(ReportOutputTest, PdfCarriesTheTextsAndTheStyledFonts)
{
    const QString file = path("reporte.pdf");
    // No prepare() comes before this, so exportToPdf() has to obtain its pages itself.
    report.exportToPdf(file);
    const QString text = reporttest::pdfText(file);
    // pdftotext rebuilds blanks from positions, so the two blanks after 12 are looked for as one.
    // Two of the strings join a styled word with plain text, so both parts must come out on the
    // same line.
    for (const char *expected : {"Título del reporte", "12 Cuenta sin tercero",
                                 "Centro de costo inválido", "Revisión pendiente", "Página 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains(u"<b>"));
    EXPECT_EQ(reporttest::pdfPageCount(file), 1);

    const QStringList fonts = reporttest::pdfFonts(file);
    // contains() on a list needs a whole entry to match, which works because pdfFonts() cuts the
    // prefix off. The memo asks for Arial, so the test depends on a system that substitutes
    // Liberation Sans for it.
    EXPECT_TRUE(fonts.contains(u"LiberationSans-Bold")) << fonts.join(u' ').toStdString();
    EXPECT_TRUE(fonts.contains(u"LiberationSans-Italic")) << fonts.join(u' ').toStdString();
}

TEST_F(ReportOutputTest, PdfHasAsManyPagesAsThePreparedReport)
{
    // With the three rows from SetUp this makes 153 rows of 5 mm, or 765 mm, more than one page
    // holds.
    for (int i = 0; i < 150; ++i)
        rows->appendRecord({rtl::Variant(QStringLiteral("Fila extra %1").arg(i))});
    report.prepare();
    const QString file = path("largo.pdf");
    report.exportToPdf(file);
    ASSERT_GT(report.prepared().pageCount(), 1);
    EXPECT_EQ(reporttest::pdfPageCount(file), report.prepared().pageCount());
    EXPECT_TRUE(reporttest::pdfText(file).contains(
        QStringLiteral("Página %1").arg(report.prepared().pageCount())));
}

TEST_F(ReportOutputTest, AnUnwritablePdfPathRaises)
{
    EXPECT_THROW(report.exportToPdf(path("no/existe/reporte.pdf")), report::ReportError);
}

TEST_F(ReportOutputTest, PrintingToAPdfPrinterGivesTheSamePages)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = path("impreso.pdf");
    printer.setOutputFileName(file);
    report.print(printer);
    EXPECT_TRUE(reporttest::pdfText(file).contains(u"Centro de costo inválido"));
    // Read after print(), so it shows the paper that print() left set on the printer. 215.9 x
    // 279.4 mm is 8.5 x 11 inches, US Letter.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(paper.width(), 215.9, 0.5);
    EXPECT_NEAR(paper.height(), 279.4, 0.5);
}

TEST_F(ReportOutputTest, PreviewShowsThePagesAndExportsWhatItShows)
{
    for (int i = 0; i < 150; ++i)
        rows->appendRecord({rtl::Variant(QStringLiteral("Fila extra %1").arg(i))});
    ui::MessageScript script;
    const QString file = path("desde_vista.pdf");
    script.answerFile(file);
    int pages = 0;
    QString label;
    // Both start with the value the test does not want, so it fails if the dialog never opens or
    // is not a preview.
    bool priorEnabledAtStart = true, nextEnabledAtEnd = true;
    // Runs while the dialog is open and copies what it reads into the locals above. The order
    // matters: the button for the prior page is checked on the first page, then the jump to the
    // last page changes the label and the button for the next page.
    script.answerModal([&](QDialog &dialog) {
        auto *preview = qobject_cast<report::PreviewDialog *>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        pages = preview->pageCount();
        priorEnabledAtStart =
            preview->findChild<QToolButton *>(QStringLiteral("BtnAnterior"))->isEnabled();
        preview->findChild<QToolButton *>(QStringLiteral("BtnUltima"))->click();
        label = preview->findChild<QLabel *>(QStringLiteral("LblPagina"))->text();
        nextEnabledAtEnd =
            preview->findChild<QToolButton *>(QStringLiteral("BtnSiguiente"))->isEnabled();
        // The export asks for a file name, which the script answers with `file`.
        preview->findChild<QToolButton *>(QStringLiteral("BtnExportarPdf"))->click();
        return int(QDialog::Accepted);
    });
    report.showReport();

    ASSERT_EQ(script.modals().size(), 1);
    EXPECT_EQ(script.modals().at(0).windowTitle, QStringLiteral("Reporte de prueba"));
    EXPECT_EQ(pages, report.prepared().pageCount());
    EXPECT_GT(pages, 1);
    EXPECT_FALSE(priorEnabledAtStart);
    // A single arg() replaces both %1 markers, so 4 pages give "Página 4 de 4".
    EXPECT_EQ(label, QStringLiteral("Página %1 de %1").arg(pages));
    EXPECT_FALSE(nextEnabledAtEnd);
    EXPECT_EQ(reporttest::pdfPageCount(file), pages);
}

TEST_F(ReportOutputTest, PreviewDrawsThePageAtTheChosenZoom)
{
    report.prepare();
    report::PreviewDialog preview(report.prepared());
    preview.setZoom(0.5);
    auto *view = preview.findChild<QWidget *>(QStringLiteral("PageView"));
    ASSERT_NE(view, nullptr);
    const QSize half = view->sizeHint();
    preview.setZoom(1.0);
    // 24 of the width does not scale and is taken off before doubling: a page 400 wide at zoom 0.5
    // would give a hint of 424, and at 1.0 one of 824. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(view->sizeHint().width() - 24, 2 * (half.width() - 24), 2);
    // The paper holds text: not every pixel of it is white.
    const QImage page = report.prepared().pageImage(0, 96.0);
    // Both loops test this flag, so the search ends at the first pixel that is not white.
    bool inked = false;
    for (int y = 0; y < page.height() && !inked; ++y)
        for (int x = 0; x < page.width() && !inked; ++x)
            inked = page.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
}

} // namespace
