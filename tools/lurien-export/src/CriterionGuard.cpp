/*
 * Checks a --where criterion in two steps and returns the clause to add to the statement.
 * AgruparCondicion judges the form of the text and builds the clause; the words of the criterion
 * are then compared with a list of statement words. Either step can refuse, and the clause is
 * returned only when both pass.
 */
#include "CriterionGuard.h"

#include "RunnerError.h"

#include "qbe/ZDBQBEGrupo.h"

#include "db/SqlFragment.h"

#include <QStringList>

namespace exportcli
{

namespace
{

// Words that start a statement of their own or shape the whole statement
// (ordering, grouping, limits): none is a condition on the rows.
bool isStatementWord(const QString &word)
{
    static const QStringList words{"SELECT",  "INSERT", "DELETE",   "UPDATE", "CREATE", "ALTER",
                                   "MODIFY",  "DROP",   "TRUNCATE", "GRANT",  "REVOKE", "EXEC",
                                   "EXECUTE", "UNION",  "INTO",     "COPY",   "PRAGMA", "ATTACH",
                                   "ORDER",   "GROUP",  "HAVING",   "LIMIT",  "OFFSET"};
    // Whole words are compared, without regard to case: "update" is refused, "UPDATED" is not.
    return words.contains(word, Qt::CaseInsensitive);
}

[[noreturn]] void refuse(const QString &reason)
{
    throw RunnerError(QStringLiteral("--where no admite %1: el criterio solo puede restringir "
                                     "las filas de la empresa y la fecha")
                          .arg(reason),
                      ExitRefused);
}

} // namespace

QString criterionClause(const QString &criterion)
{
    const TCondicionAgrupada grouped = AgruparCondicion(criterion);
    // A reason in Motivo means the text was rejected, and it is quoted in the refusal.
    if (!grouped.Motivo.isEmpty())
        refuse(QStringLiteral("este criterio (") + grouped.Motivo + u')');
    for (const QString &word : db::fragmentWords(criterion)) {
        if (isStatementWord(word))
            refuse(u'"' + word + u'"');
    }
    return grouped.Clausula;
}

} // namespace exportcli
