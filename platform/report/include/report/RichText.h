#pragma once
// The simple tags of memo texts: <b>, <i> and <u> with their closing tags,
// without regard to case, nested or overlapping. Any other text between angle
// brackets is kept as text; a closing tag without its opening one is dropped.

#include "report/ReportExport.h"

#include <QList>
#include <QString>

namespace report
{

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TextStyle &) const = default;
};

// A stretch of the plain text with one style.
struct StyledSpan {
    int start = 0;
    int length = 0;
    TextStyle style;
};

struct StyledText {
    QString plain;
    // Every character of `plain` in exactly one span, in order; spans of the
    // plain style included.
    QList<StyledSpan> spans;
};

LURIEN_REPORT_EXPORT StyledText parseTags(const QString &text);
// Only the text: the plain text when tags are allowed, otherwise the text
// itself as one plain span.
LURIEN_REPORT_EXPORT StyledText plainText(const QString &text);

} // namespace report
