/*
 * Breaks a styled text into lines at a width in millimetres and measures, extracts and draws
 * ranges of those lines. The constructor does the whole layout in fine units on a fixed one-pixel
 * device; the other methods read the finished lines and convert to millimetres. Character
 * positions are shared between the laid-out text, the style spans and m_plain, so the three must
 * keep the same length and order.
 */
#include "TextBlock.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace report::detail
{

namespace
{

// The device the layout measures on: its resolution is the layout unit.
const QPaintDevice *layoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kLayoutUnitsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont layoutFont(const QFont &font)
{
    QFont scaled(font);
    // Both ways to size a font end in layout units: 16 pixels and 12 points each give 160.
    // pixelSize() is -1 for a font sized in points.
    const double pixels = font.pixelSize() > 0
                              ? font.pixelSize() * kMmPerFontPixel * kLayoutUnitsPerMm
                              : font.pointSizeF() * kLayoutUnitsPerInch / 72.0;
    scaled.setPixelSize(qMax(1, int(std::lround(pixels))));
    scaled.setHintingPreference(QFont::PreferNoHinting);
    return scaled;
}

QList<QTextLayout::FormatRange> formatRanges(const StyledText &text)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const StyledSpan &span : text.spans) {
        if (span.style == TextStyle{})
            continue;
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        if (span.style.bold)
            range.format.setFontWeight(QFont::Bold);
        if (span.style.italic)
            range.format.setFontItalic(true);
        if (span.style.underline)
            range.format.setFontUnderline(true);
        ranges.append(range);
    }
    return ranges;
}

} // namespace

TextBlock::TextBlock(const StyledText &text, const QFont &font, double widthMm,
                     Qt::Alignment alignment, bool wordWrap)
    : m_plain(text.plain)
{
    // Line breaks of any kind end a line; the layout knows only U+2028.
    QString layoutText = m_plain;
    // The pair becomes two characters, a blank and the separator, so that positions in the layout
    // still match m_plain and the spans. It must go before the single replacements, which would
    // turn one CR LF into two line breaks.
    layoutText.replace(QStringLiteral("\r\n"), QStringLiteral(" \u2028"));
    layoutText.replace(u'\r', QChar::LineSeparator);
    layoutText.replace(u'\n', QChar::LineSeparator);

    m_layout = std::make_unique<QTextLayout>(layoutText, layoutFont(font), layoutDevice());
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_layout->setTextOption(option);
    m_layout->setFormats(formatRanges(text));
    m_layout->setCacheEnabled(true);

    // At least one unit wide, so a zero or negative memo width still gives the layout a usable
    // line.
    const double width = qMax(1.0, widthMm * kLayoutUnitsPerMm);
    double y = 0.0;
    m_layout->beginLayout();
    // createLine() returns an invalid line once the text is used up. The width has to be set
    // before the height is read, since it decides which characters the line takes.
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    m_layout->endLayout();
}

// Defined here because the header only forward-declares QTextLayout, which unique_ptr needs
// complete to delete.
TextBlock::~TextBlock() = default;

int TextBlock::lineCount() const
{
    return m_layout->lineCount();
}

// The line must lie in 0..lineCount()-1.
double TextBlock::lineTop(int line) const
{
    return m_layout->lineAt(line).y() / kLayoutUnitsPerMm;
}

double TextBlock::lineBottom(int line) const
{
    const QTextLine textLine = m_layout->lineAt(line);
    return (textLine.y() + textLine.height()) / kLayoutUnitsPerMm;
}

QString TextBlock::text(int from, int to) const
{
    if (from >= to || from >= lineCount())
        return {};
    const int start = m_layout->lineAt(from).textStart();
    const QTextLine last = m_layout->lineAt(qMin(to, lineCount()) - 1);
    return m_plain.mid(start, last.textStart() + last.textLength() - start);
}

void TextBlock::draw(QPainter &painter, const QPointF &topLeft, int from, int to) const
{
    if (from >= to || from >= lineCount())
        return;
    painter.save();
    painter.translate(topLeft);
    painter.scale(1.0 / kLayoutUnitsPerMm, 1.0 / kLayoutUnitsPerMm);
    // This comes after the scaling, so the shift is in layout units; it brings the top of line
    // `from` to topLeft when a text continues from an earlier part.
    painter.translate(0.0, -m_layout->lineAt(from).y());
    painter.setPen(Qt::black);
    for (int i = from; i < qMin(to, lineCount()); ++i)
        m_layout->lineAt(i).draw(&painter, QPointF());
    painter.restore();
}

} // namespace report::detail
