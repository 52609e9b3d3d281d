#pragma once
// A memo's text laid out in lines at the memo's width. The layout is made
// once, in fine units independent of any screen or printer (1/960 inch), so
// that the preview, the printer and the PDF file break the lines alike.

#include "report/RichText.h"

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPointF;
class QTextLayout;

namespace report::detail
{

inline constexpr double kLayoutUnitsPerInch = 960.0;
inline constexpr double kLayoutUnitsPerMm = kLayoutUnitsPerInch / 25.4;
// Font pixels are pixels of a 96 dpi screen.
inline constexpr double kMmPerFontPixel = 25.4 / 96.0;

class TextBlock
{
public:
    TextBlock(const StyledText &text, const QFont &font, double widthMm, Qt::Alignment alignment,
              bool wordWrap);
    ~TextBlock();
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    int lineCount() const;
    // Millimetres from the top of the first line.
    double lineTop(int line) const;
    double lineBottom(int line) const;
    double height() const { return lineCount() > 0 ? lineBottom(lineCount() - 1) : 0.0; }
    const QString &plain() const { return m_plain; }
    // The characters of lines [from, to).
    QString text(int from, int to) const;
    // Draws lines [from, to) with line `from`'s top at `topLeft`; the painter
    // works in millimetres.
    void draw(QPainter &painter, const QPointF &topLeft, int from, int to) const;

private:
    QString m_plain;
    std::unique_ptr<QTextLayout> m_layout;
};

} // namespace report::detail
