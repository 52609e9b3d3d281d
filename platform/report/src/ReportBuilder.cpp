/*
 * Lays a report out into pages of positioned items. The builder opens a page, walks the data bands
 * record by record, lays each record out with layoutBand and lets placeBand put it at m_y, break
 * the page or cut the band with splitOff. startPage prints the headers and prepares the footer
 * that finishPage places, so the two must be called in turn. The builder is also the scope of the
 * memos' expressions, which therefore see m_pageNumber, m_line, m_now and the current records as
 * they are at layout time.
 */
#include "ReportBuilder.h"

#include "TextBlock.h"

#include "report/Report.h"
#include "report/ReportError.h"
#include "report/RichText.h"

#include "db/DataSet.h"
#include "db/DataSetWalk.h"
#include "db/Field.h"

#include "rtl/Format.h"

#include <algorithm>

namespace report::detail
{

namespace
{

// The room between a memo's edge and its text.
constexpr double kGapX = 2.0 * kMmPerFontPixel;
constexpr double kGapY = 1.0 * kMmPerFontPixel;
// Below this a length counts as none (rounding of millimetres).
constexpr double kEpsilon = 1e-6;

double absoluteLineTop(const PageItem &item, int line)
{
    return item.rect.top() + item.textOffset.y() + item.text->lineTop(line) -
           item.text->lineTop(item.firstLine);
}

double absoluteLineBottom(const PageItem &item, int line)
{
    return item.rect.top() + item.textOffset.y() + item.text->lineBottom(line) -
           item.text->lineTop(item.firstLine);
}

// The first line of a text item that does not end above `cut`.
int firstLineBelow(const PageItem &item, double cut)
{
    int line = item.firstLine;
    while (line < item.lastLine && absoluteLineBottom(item, line) <= cut + kEpsilon)
        ++line;
    return line;
}

} // namespace

// The time is taken once, so DATE and TIME are the same on every page of the run.
ReportBuilder::ReportBuilder(const Report &report, PreparedReport &out)
    : m_report(report), m_out(out), m_now(rtl::DateTime::now())
{
}

// The first page is opened before any record is read, so a report without records still gets its
// headers and footers.
void ReportBuilder::build()
{
    startPage();
    for (const auto &band : m_report.bands())
        if (band->kind() == BandKind::MasterData)
            printDataBand(*band);
    finishPage();
}

void ReportBuilder::printDataBand(const Band &band)
{
    db::DataSet *dataSet = m_report.dataSet(band.dataSetName());
    if (!dataSet || !dataSet->active())
        return;
    db::DataSetWalk walk(*dataSet);
    m_line = 0;
    for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
        ++m_line;
        placeBand(layoutBand(band));
    }
    m_line = 0;
}

void ReportBuilder::startPage()
{
    const PageSettings &page = m_report.pageSettings();
    // Set anew for each page, since the pages live in a vector and adding one may move the others.
    // The page number rises before the headers are laid out, so they print their own page's
    // number.
    m_page = &m_out.addPage();
    ++m_pageNumber;
    m_pageHasBody = false;
    m_y = page.topMargin;
    for (const auto &band : m_report.bands()) {
        if (band->kind() != BandKind::PageHeader)
            continue;
        const BandContent header = layoutBand(*band);
        placeAt(header, m_y);
        m_y += header.height;
    }
    // Footers are laid out at the start of the page because their height decides where the body
    // must end. They are stacked: after one of 8 mm, a second of 5 mm is moved down by 8 and the
    // total becomes 13.
    m_footer = BandContent{};
    for (const auto &band : m_report.bands()) {
        if (band->kind() != BandKind::PageFooter)
            continue;
        BandContent footer = layoutBand(*band);
        for (PageItem &item : footer.items) {
            item.rect.translate(0.0, m_footer.height);
            m_footer.items.push_back(std::move(item));
        }
        m_footer.height += footer.height;
    }
    m_bodyBottom = page.paperHeight - page.bottomMargin - m_footer.height;
    // Without room for the body, placeBand would split off parts of no height and never finish.
    // Reports without data bands need no such room.
    if (m_bodyBottom - m_y <= kEpsilon &&
        std::any_of(m_report.bands().begin(), m_report.bands().end(),
                    [](const auto &band) { return band->kind() == BandKind::MasterData; }))
        throw ReportError(QStringLiteral(
            "Los encabezados y pies de página no dejan espacio para las bandas de datos"));
}

void ReportBuilder::finishPage()
{
    placeAt(m_footer, m_bodyBottom);
}

// A band that does not fit goes to a new page if this one already holds body content; only on a
// page without any is it split. With 200 mm of room, a band of 450 mm made of short items takes
// 200, 200 and 50.
void ReportBuilder::placeBand(BandContent content)
{
    for (;;) {
        if (content.height <= m_bodyBottom - m_y + kEpsilon) {
            placeAt(content, m_y);
            m_y += content.height;
            m_pageHasBody = true;
            return;
        }
        if (m_pageHasBody) {
            finishPage();
            startPage();
            continue;
        }
        // Taller than a whole page: what fits here, the rest on the next pages.
        const BandContent part = splitOff(content, m_bodyBottom - m_y);
        placeAt(part, m_y);
        finishPage();
        startPage();
    }
}

// Turns band positions into paper positions. It works on copies, which share the laid-out text.
void ReportBuilder::placeAt(const BandContent &content, double top)
{
    const double left = m_report.pageSettings().leftMargin;
    for (PageItem item : content.items) {
        item.rect.translate(left, top);
        m_page->items.push_back(std::move(item));
    }
}

ReportBuilder::BandContent ReportBuilder::splitOff(BandContent &content, double available)
{
    // Cut above the first line that does not fit, in every memo it crosses.
    double cut = available;
    // Raising the cut for one memo can make it cross a line of another, so the pass repeats until
    // nothing moves. With 11 mm available, 4 mm lines from 0 raise the cut to 8, 3 mm lines from 1
    // raise it to 7, and the next pass settles on 4, a line edge in both.
    for (bool moved = true; moved;) {
        moved = false;
        for (const PageItem &item : content.items) {
            if (!item.text || item.rect.top() >= cut || item.rect.bottom() <= cut)
                continue;
            const int line = firstLineBelow(item, cut);
            if (line < item.lastLine && absoluteLineTop(item, line) < cut - kEpsilon) {
                cut = qMax(item.rect.top(), absoluteLineTop(item, line));
                moved = true;
            }
        }
    }
    // A cut at 0 would take nothing off the content, and placeBand would repeat the same split for
    // ever.
    if (cut <= kEpsilon)
        cut = available; // not even one line fits: that line is clipped

    BandContent part;
    part.height = cut;
    BandContent rest;
    rest.height = content.height - cut;
    for (PageItem &item : content.items) {
        if (item.rect.bottom() <= cut + kEpsilon) {
            part.items.push_back(std::move(item));
            continue;
        }
        if (item.rect.top() >= cut - kEpsilon) {
            item.rect.translate(0.0, -cut);
            rest.items.push_back(std::move(item));
            continue;
        }
        // The item crosses the cut. Text is shared out by lines between both parts; a picture
        // stays in the upper part only, its rectangle ending at the cut.
        PageItem upper = item;
        upper.rect.setBottom(cut);
        if (item.text) {
            const int line = firstLineBelow(item, cut);
            upper.lastLine = line;
            // Must be worked out before firstLine changes, because absoluteLineTop measures from
            // it. A line starting 0.3 mm below the cut keeps that distance on the next page.
            item.textOffset.setY(qMax(0.0, absoluteLineTop(item, line) - cut));
            item.firstLine = line;
        }
        part.items.push_back(std::move(upper));
        if (item.text && item.firstLine < item.lastLine) {
            item.rect.setTop(cut);
            item.rect.translate(0.0, -cut);
            rest.items.push_back(std::move(item));
        }
    }
    content = std::move(rest);
    return part;
}

ReportBuilder::BandContent ReportBuilder::layoutBand(const Band &band) const
{
    BandContent content;
    content.height = band.height();
    for (const auto &object : band.objects()) {
        PageItem item;
        if (const auto *memo = dynamic_cast<const Memo *>(object.get()))
            item = layoutMemo(*memo);
        else if (const auto *picture = dynamic_cast<const Picture *>(object.get()))
            item = layoutPicture(*picture);
        else
            continue;
        // The band only grows: a 10 mm band whose memo starts at 2 and stretches to 15 becomes 17
        // mm high. Objects below a stretched memo are not moved.
        content.height = qMax(content.height, item.rect.bottom());
        content.items.push_back(std::move(item));
    }
    return content;
}

PageItem ReportBuilder::layoutMemo(const Memo &memo) const
{
    const QString text = expandText(memo.text, *this);
    // Tags are read after the expressions are replaced, so a <b> inside a field's value takes
    // effect too when tags are allowed.
    const StyledText styled = memo.allowTags ? parseTags(text) : plainText(text);
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = memo.bounds;
    item.text =
        std::make_shared<TextBlock>(styled, memo.font, qMax(0.0, memo.bounds.width() - 2 * kGapX),
                                    memo.alignment, memo.wordWrap);
    item.firstLine = 0;
    item.lastLine = item.text->lineCount();
    const double textHeight = item.text->height() + 2 * kGapY;
    if (memo.stretch && textHeight > item.rect.height())
        item.rect.setHeight(textHeight);
    double top = kGapY;
    // Negative when the text is taller than its memo, which then starts at the top whatever its
    // alignment. With 8 mm of room, centred text moves down 4 and bottom text 8.
    const double room = item.rect.height() - textHeight;
    if (room > 0 && (memo.alignment & Qt::AlignVCenter))
        top += room / 2;
    else if (room > 0 && (memo.alignment & Qt::AlignBottom))
        top += room;
    item.textOffset = QPointF(kGapX, top);
    item.fill = memo.fillColor;
    if (!memo.highlight.condition.trimmed().isEmpty() &&
        evaluateCondition(memo.highlight.condition, *this))
        item.fill = memo.highlight.fillColor;
    return item;
}

PageItem ReportBuilder::layoutPicture(const Picture &picture) const
{
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = picture.bounds;
    item.keepAspectRatio = picture.keepAspectRatio;
    item.center = picture.center;
    item.image = picture.image;
    // A picture bound to a data set ignores its fixed image: without a record, or with a null
    // field, it stays blank.
    if (!picture.dataSetName.isEmpty()) {
        const db::Field *field = currentField(picture.dataSetName, picture.fieldName);
        item.image = field && !field->isNull() ? QImage::fromData(field->asBytes()) : QImage();
    }
    return item;
}

// An unbound data set is an error here, although printDataBand merely skips it. The result is
// nullptr when the data set is closed or has no records, so callers must test it.
db::Field *ReportBuilder::currentField(const QString &dataSet, const QString &field) const
{
    db::DataSet *source = m_report.dataSet(dataSet);
    if (!source)
        throw ReportError(QStringLiteral("Unknown data set '%1' in the report").arg(dataSet));
    if (!source->active() || source->isEmpty())
        return nullptr;
    return source->fieldByName(field);
}

rtl::Variant ReportBuilder::fieldValue(const QString &dataSet, const QString &field) const
{
    const db::Field *found = currentField(dataSet, field);
    return found ? found->value() : rtl::Variant::null();
}

QString ReportBuilder::fieldText(const QString &dataSet, const QString &field) const
{
    const db::Field *found = currentField(dataSet, field);
    if (!found || found->isNull())
        return {};
    // Text types print their plain string without the display format, and other blobs print
    // nothing.
    if (db::isTextType(found->dataType()))
        return found->asString();
    if (db::isBlobType(found->dataType()))
        return {};
    return found->displayText();
}

rtl::Variant ReportBuilder::nameValue(const QString &name) const
{
    // The report's own names are tested first, so neither the handler nor a variable can replace
    // them. The handler gets the name as written, not in upper case.
    const QString upper = name.toUpper();
    if (upper == u"PAGE#")
        return rtl::Variant(m_pageNumber);
    if (upper == u"LINE#" || upper == u"<LINE>")
        return rtl::Variant(m_line);
    if (upper == u"DATE")
        return rtl::Variant(m_now.datePart());
    if (upper == u"TIME")
        return rtl::Variant(m_now.timePart());
    if (m_report.onGetValue) {
        rtl::Variant value;
        m_report.onGetValue(name, value);
        if (!value.isEmpty())
            return value;
    }
    if (m_report.variables().contains(name))
        return m_report.variables().value(name);
    throw ReportError(QStringLiteral("Unknown variable '%1' in the report").arg(name));
}

// Covers only names whose printed form differs from the value that nameValue gives to
// calculations; false leaves the text untouched.
bool ReportBuilder::nameText(const QString &name, QString &text) const
{
    const QString upper = name.toUpper();
    if (upper == u"DATE")
        text = rtl::dateToStr(m_now);
    else if (upper == u"TIME")
        text = rtl::timeToStr(m_now);
    else
        return false;
    return true;
}

} // namespace report::detail
