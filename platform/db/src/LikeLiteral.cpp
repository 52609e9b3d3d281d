/*
 * Puts a backslash before each backslash, percent sign and underscore, so `50%_a` becomes
 * `50\%\_a`.
 */
#include "db/LikeLiteral.h"

namespace db
{

QString likeLiteral(const QString &text)
{
    QString literal;
    literal.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            literal += u'\\';
        literal += ch;
    }
    return literal;
}

} // namespace db
