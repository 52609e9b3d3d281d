/*
 * Searches a criterion for forbidden words and signs, and throws a RunnerError that quotes the
 * first one found.
 */
#include "CriterionGuard.h"

#include "RunnerError.h"

#include <QRegularExpression>

namespace exportcli
{

void checkCriterion(const QString &criterion)
{
    // Words match whole and in any case: "drop" is refused, while "UPDATED" passes because a
    // letter follows "UPDATE". Being static, the pattern is built only once.
    static const QRegularExpression forbidden(
        QStringLiteral(";|--|/\\*|\\*/|\\b(SELECT|INSERT|DELETE|UPDATE|CREATE|ALTER|MODIFY|DROP|"
                       "TRUNCATE|GRANT|REVOKE|EXEC|EXECUTE|UNION|INTO|COPY|PRAGMA|ATTACH)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = forbidden.match(criterion);
    if (match.hasMatch())
        throw RunnerError(QStringLiteral("--where no admite \"%1\": el criterio solo puede "
                                         "filtrar u ordenar las filas del movimiento")
                              .arg(match.captured(0)),
                          ExitRefused);
}

} // namespace exportcli
