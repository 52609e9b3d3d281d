/*
 * Turns text holding b, i and u tags into plain text plus spans of one style. parseTags walks the
 * text once, gathers ordinary characters in a pending run and hands the run to appendText at a tag
 * or at the end. The spans join without gaps and index into the plain text, not the tagged source.
 */
#include "report/RichText.h"

namespace report
{

namespace
{

// The tag at `pos` ("<b>", "</I>" ...): its letter and whether it closes;
// 0 when the text there is no tag.
QChar tagAt(const QString &text, qsizetype pos, bool &closing, qsizetype &length)
{
    qsizetype i = pos + 1;
    closing = i < text.size() && text.at(i) == u'/';
    if (closing)
        ++i;
    if (i + 1 >= text.size() || text.at(i + 1) != u'>')
        return QChar();
    const QChar letter = text.at(i).toLower();
    if (letter != u'b' && letter != u'i' && letter != u'u')
        return QChar();
    length = i + 2 - pos;
    return letter;
}

void appendText(StyledText &out, const QString &text, const TextStyle &style)
{
    if (text.isEmpty())
        return;
    // A run in the style of the last span extends it, so an empty bold pair between "a" and "c"
    // leaves one span of length 2.
    if (!out.spans.isEmpty() && out.spans.last().style == style)
        out.spans.last().length += int(text.size());
    else
        out.spans.append(StyledSpan{int(out.plain.size()), int(text.size()), style});
    out.plain += text;
}

} // namespace

StyledText parseTags(const QString &text)
{
    StyledText out;
    int bold = 0, italic = 0, underline = 0;
    QString pending;
    qsizetype pos = 0;
    while (pos < text.size()) {
        bool closing = false;
        qsizetype length = 0;
        const QChar letter = text.at(pos) == u'<' ? tagAt(text, pos, closing, length) : QChar();
        if (letter.isNull()) {
            pending += text.at(pos++);
            continue;
        }
        // The pending run belongs to the style before this tag, so it goes out before the depth
        // changes.
        appendText(out, pending, TextStyle{bold > 0, italic > 0, underline > 0});
        pending.clear();
        int &depth = letter == u'b' ? bold : letter == u'i' ? italic : underline;
        // Nested tags count, so closing an inner one keeps the outer style; a stray closing tag
        // stays at 0.
        depth = closing ? qMax(0, depth - 1) : depth + 1;
        pos += length;
    }
    appendText(out, pending, TextStyle{bold > 0, italic > 0, underline > 0});
    return out;
}

StyledText plainText(const QString &text)
{
    StyledText out;
    appendText(out, text, TextStyle{});
    return out;
}

} // namespace report
