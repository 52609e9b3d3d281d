/*
 * Checks how a report definition and its data become prepared pages, and what those pages paint.
 * The fixture builds one report with header, data and footer bands over an in-memory data set;
 * tests add rows, call prepare() and read the pages back as text, as positioned items or as an
 * image. After a change to rows, bands or values, prepare() has to run again before the pages are
 * read. The picture test builds its own small report around a blob field. Positions are
 * millimetres measured from the edges of the paper.
 */
#include "ReportTestSupport.h"

#include "report/Color.h"
#include "report/Report.h"
#include "report/ReportError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

using report::BandKind;
using report::PageItem;

namespace
{

QFont arial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// A report like the suite's lists: a title in the page header, one memo per
// row of "Cds" on alternating fills, the page number in the footer.
class ReportLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rows = reporttest::memoryDataSet(
            {db::FieldDef{QStringLiteral("TXT"), db::FieldType::WideMemo}});
        // Tests count on this height of 12: no row may start above the top margin plus 12. The 6
        // of the footer band below plays the same part at the bottom, so a change here has to be
        // carried into those checks.
        auto &header = report.addBand(BandKind::PageHeader, QStringLiteral("Cabecera"), 12.0);
        header
            .addMemo(QStringLiteral("MemTitulo"), QRectF(0, 0, 150, 6),
                     QStringLiteral("[gStTitulo]"))
            .font = arial(13);
        auto &data = report.addBand(BandKind::MasterData, QStringLiteral("Datos"), 5.0);
        data.setDataSetName(QStringLiteral("Cds"));
        report::Memo &memo = data.addMemo(QStringLiteral("MemTexto"), QRectF(0, 0, 195.9, 5),
                                          QStringLiteral("[Cds.\"TXT\"]"));
        memo.font = arial(11);
        memo.stretch = true;
        memo.allowTags = true;
        // 15329769 is 0xE9E9E9, so each channel is 233 whatever the channel order, which is the
        // grey the highlight test compares with.
        memo.highlight = {QStringLiteral("(<LINE> MOD 2)<>0"), report::colorFromValue(15329769)};
        auto &footer = report.addBand(BandKind::PageFooter, QStringLiteral("Pie"), 6.0);
        footer
            .addMemo(QStringLiteral("MemPagina"), QRectF(0, 0, 60, 5),
                     QStringLiteral("Pág. [PAGE#]"))
            .font = arial(8);
        report.variables().addVariable(QStringLiteral(" Globales"), QStringLiteral("gStTitulo"),
                                       rtl::Variant(QStringLiteral("Listado")));
        // Passes a plain pointer while `rows` keeps ownership, so the data set has to stay alive
        // as long as the report may read it.
        report.setDataSet(QStringLiteral("Cds"), rows.get());
    }

    // Numbering starts at 1 on each call, so a second call on the same data set would repeat the
    // texts.
    void addRows(int count, const QString &prefix = QStringLiteral("Fila "))
    {
        for (int i = 1; i <= count; ++i)
            rows->appendRecord({rtl::Variant(prefix + QString::number(i))});
    }

    // The items of one page whose visible text starts with `prefix`.
    static std::vector<const PageItem *> itemsStarting(const report::PreparedPage &page,
                                                       const QString &prefix)
    {
        // The pointers lead into page.items, so they hold only while that page exists and its list
        // is unchanged; collect them again after another prepare().
        std::vector<const PageItem *> found;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && item.visibleText().startsWith(prefix))
                found.push_back(&item);
        return found;
    }

    // Declared before `report` and therefore destroyed after it, as members go in reverse order;
    // the report holds a pointer to this data set.
    std::unique_ptr<db::ClientDataSet> rows;
    report::Report report;
};

TEST_F(ReportLayoutTest, EveryRowPrintsOnceInOrderAndBandsStayOutOfTheFooter)
{
    // 120 rows of 5 mm need 600 mm, which forces page breaks.
    addRows(120);
    report.prepare();
    const report::PreparedReport &prepared = report.prepared();
    ASSERT_GT(prepared.pageCount(), 1);

    // Upper edge of the footer: the paper height less the bottom margin and the footer band. Rows
    // may touch this line but not cross it; the 1e-6 in the checks only absorbs rounding.
    const double footerTop =
        report.pageSettings().paperHeight - report.pageSettings().bottomMargin - 6.0;
    // Runs on across pages, so a lost, repeated or swapped row is noticed where it happens. After
    // Fila 120 it stands at 121.
    int expected = 1;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const QString text = prepared.pageText(p);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Listado\n"))) << "page " << p + 1;
        EXPECT_TRUE(text.endsWith(QStringLiteral("Pág. %1").arg(p + 1))) << "page " << p + 1;
        for (const PageItem *item : itemsStarting(prepared.page(p), QStringLiteral("Fila "))) {
            EXPECT_EQ(item->visibleText(), QStringLiteral("Fila %1").arg(expected));
            EXPECT_LE(item->rect.bottom(), footerTop + 1e-6);
            EXPECT_GE(item->rect.top(), report.pageSettings().topMargin + 12.0 - 1e-6);
            ++expected;
        }
    }
    EXPECT_EQ(expected, 121);
}

TEST_F(ReportLayoutTest, OddLinesTakeTheHighlightFill)
{
    addRows(4);
    report.prepare();
    const auto items = itemsStarting(report.prepared().page(0), QStringLiteral("Fila "));
    ASSERT_EQ(items.size(), 4u);
    const QColor grey(233, 233, 233);
    EXPECT_EQ(items[0]->fill, grey);
    // A line without highlight carries an invalid colour, meaning no fill, rather than white.
    EXPECT_FALSE(items[1]->fill.isValid());
    EXPECT_EQ(items[2]->fill, grey);
    EXPECT_FALSE(items[3]->fill.isValid());

    // The fill reaches the paper: the left edge of line 1 is grey, of line 2 white.
    const double dpi = 96.0;
    const QImage image = report.prepared().pageImage(0, dpi);
    // Converts millimetres to pixels at 25.4 mm per inch, half a millimetre inside the item's top
    // left corner. At 96 dpi that inset is about 1.9 pixels, enough to clear the edge.
    const auto pixelAt = [&](const QRectF &rect) {
        return image.pixelColor(int((rect.left() + 0.5) / 25.4 * dpi),
                                int((rect.top() + 0.5) / 25.4 * dpi));
    };
    EXPECT_EQ(pixelAt(items[0]->rect), grey);
    EXPECT_EQ(pixelAt(items[1]->rect), QColor(Qt::white));
}

TEST_F(ReportLayoutTest, AStretchingMemoGrowsAndPushesTheNextRowDown)
{
    rows->appendRecord({rtl::Variant(QStringLiteral("Corta"))});
    // 960 characters with a blank after each word, so the text can wrap and needs several lines.
    rows->appendRecord({rtl::Variant(QString(QStringLiteral("palabra ")).repeated(120))});
    rows->appendRecord({rtl::Variant(QStringLiteral("Siguiente"))});
    report.prepare();
    const auto &page = report.prepared().page(0);
    const auto shortRow = itemsStarting(page, QStringLiteral("Corta"));
    const auto longRow = itemsStarting(page, QStringLiteral("palabra"));
    const auto nextRow = itemsStarting(page, QStringLiteral("Siguiente"));
    ASSERT_EQ(longRow.size(), 1u);
    ASSERT_EQ(nextRow.size(), 1u);
    EXPECT_DOUBLE_EQ(shortRow[0]->rect.height(), 5.0);
    // More than three times the 5 mm of a short row. The wrapped text still has to be one item,
    // and the next row must start where it ends, not at a fixed step of 5 mm.
    EXPECT_GT(longRow[0]->rect.height(), 15.0);
    EXPECT_GT(longRow[0]->lastLine - longRow[0]->firstLine, 3);
    EXPECT_NEAR(nextRow[0]->rect.top(), longRow[0]->rect.bottom(), 1e-6);
}

TEST_F(ReportLayoutTest, ARowTallerThanAPageIsSplitBetweenItsLinesWithoutLosingAny)
{
    QStringList lines;
    // 400 lines joined by 399 line breaks; the breaks count in the comparison at the end.
    for (int i = 1; i <= 400; ++i)
        lines.append(QStringLiteral("Línea %1").arg(i));
    const QString text = lines.join(QStringLiteral("\r\n"));
    rows->appendRecord({rtl::Variant(QStringLiteral("Antes"))});
    rows->appendRecord({rtl::Variant(text)});
    report.prepare();
    const report::PreparedReport &prepared = report.prepared();
    ASSERT_GE(prepared.pageCount(), 3);

    QString printed;
    // Pieces are joined with nothing between them, so equality with the source shows that no line
    // or line break was dropped or repeated at a page change. A piece that began in the middle of
    // a line would not match the prefix and would be missing from the result.
    for (int p = 0; p < prepared.pageCount(); ++p)
        for (const PageItem *item : itemsStarting(prepared.page(p), QStringLiteral("Línea "))) {
            printed += item->visibleText();
            EXPECT_LE(item->rect.bottom(), report.pageSettings().paperHeight -
                                               report.pageSettings().bottomMargin - 6.0 + 1e-6);
        }
    EXPECT_EQ(printed.size(), text.size());
    EXPECT_TRUE(printed == text) << printed.toStdString();
    // The long row starts on a page of its own, after the row before it.
    EXPECT_EQ(itemsStarting(prepared.page(0), QStringLiteral("Antes")).size(), 1u);
    EXPECT_TRUE(itemsStarting(prepared.page(0), QStringLiteral("Línea ")).empty());
}

// Values are asked for again on each prepare(): the title comes from the handler while one is set,
// and from the variables once it is removed. No rows are needed, because the title stands in the
// page header.
TEST_F(ReportLayoutTest, TheHandlerAnswersBeforeTheVariablesAndUnknownNamesFail)
{
    // For other names `value` stays untouched, which leaves them to be resolved elsewhere, such as
    // PAGE# in the footer.
    report.onGetValue = [](const QString &name, rtl::Variant &value) {
        if (name == u"gStTitulo")
            value = rtl::Variant(QStringLiteral("Del manejador"));
    };
    report.prepare();
    EXPECT_TRUE(report.prepared().pageText(0).startsWith(QStringLiteral("Del manejador")));

    report.onGetValue = nullptr;
    report.prepare();
    EXPECT_TRUE(report.prepared().pageText(0).startsWith(QStringLiteral("Listado")));

    // No variable has this name and the handler is gone, so prepare() must fail. The pages of the
    // earlier successful run must not survive it, hence isPrepared() is false afterwards.
    report.findBand(QStringLiteral("Pie"))
        ->addMemo(QStringLiteral("MemX"), QRectF(70, 0, 20, 5), QStringLiteral("[gStNadie]"));
    EXPECT_THROW(report.prepare(), report::ReportError);
    EXPECT_FALSE(report.isPrepared());
}

TEST_F(ReportLayoutTest, DataSetsKeepTheirPositionAndClosedOnesPrintNoRows)
{
    addRows(5);
    // prepare() has to visit all five records, so position 3 is kept only if it returns there when
    // done.
    rows->setRecNo(3);
    report.prepare();
    EXPECT_EQ(rows->recNo(), 3);
    EXPECT_EQ(itemsStarting(report.prepared().page(0), QStringLiteral("Fila ")).size(), 5u);

    // A closed data set and, further down, a null one are not errors: the data band prints
    // nothing, and one page with header and footer remains.
    rows->close();
    report.prepare();
    EXPECT_EQ(report.prepared().pageCount(), 1);
    EXPECT_EQ(report.prepared().pageText(0), QStringLiteral("Listado\nPág. 1"));

    report.setDataSet(QStringLiteral("Cds"), nullptr);
    report.prepare();
    EXPECT_EQ(report.prepared().pageText(0), QStringLiteral("Listado\nPág. 1"));
}

// A picture shows the blob of the record that is current when prepare() runs, so first() and
// last() choose between the real image and the bytes that are not one.
TEST(ReportPicture, ComesFromTheBlobFieldOfTheCurrentRecord)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");

    auto company =
        reporttest::memoryDataSet({db::FieldDef{QStringLiteral("BMP_REPO"), db::FieldType::Blob}});
    company->append();
    company->fieldByName(QStringLiteral("BMP_REPO"))->setAsBytes(png);
    company->post();
    company->append();
    // Bytes that cannot be decoded must still yield an item, only with a null image, and prepare()
    // must not raise.
    company->fieldByName(QStringLiteral("BMP_REPO"))->setAsBytes(QByteArray("no es una imagen"));
    company->post();

    report::Report report;
    report.setDataSet(QStringLiteral("QryGnEmpre"), company.get());
    report::Picture &picture = report.addBand(BandKind::PageHeader, QStringLiteral("Cab"), 20)
                                   .addPicture(QStringLiteral("Logo"), QRectF(0, 0, 30, 30));
    picture.dataSetName = QStringLiteral("QryGnEmpre");
    picture.fieldName = QStringLiteral("BMP_REPO");

    company->first();
    report.prepare();
    ASSERT_EQ(report.prepared().page(0).items.size(), 1u);
    EXPECT_EQ(report.prepared().page(0).items[0].image.size(), QSize(40, 20));
    // Scaled to a width of 30, the 40 x 20 image is 15 high, leaving (30 - 15) / 2 = 7.5 mm free
    // above and below. The point 25 mm from the paper's edges is pixel 94, inside the image; 13 mm
    // down is pixel 49, above it.
    const QImage page = report.prepared().pageImage(0, 96.0);
    // Kept in shape and centred: 30 x 15 mm in the middle of the 30 x 30 box.
    EXPECT_EQ(page.pixelColor(int(25.0 / 25.4 * 96), int(25.0 / 25.4 * 96)), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(int(25.0 / 25.4 * 96), int(13.0 / 25.4 * 96)), QColor(Qt::white));

    company->last();
    report.prepare();
    EXPECT_TRUE(report.prepared().page(0).items[0].image.isNull());
}

} // namespace
