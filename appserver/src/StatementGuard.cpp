#include "StatementGuard.h"

#include "ServerErrors.h"
#include "SqlScanner.h"

#include <QStringList>

namespace appserver
{

bool isServerTableName(const QString &name)
{
    return name.startsWith(QLatin1String("SV_"), Qt::CaseInsensitive);
}

void checkClientStatement(const QString &sql, StatementUse use, suitedb::Dialect dialect)
{
    const QList<SqlToken> tokens = scanSql(sql, dialect);
    const QList<QList<SqlToken>> statements = splitStatements(tokens);
    if (statements.isEmpty())
        throw Refused(QStringLiteral("La sentencia está vacía"));
    if (statements.size() > 1)
        throw Refused(QStringLiteral("Solo se permite una sentencia por petición; el texto trae %1")
                          .arg(statements.size()));

    const QList<SqlToken> &statement = statements.first();
    QString first;
    for (const SqlToken &token : statement) {
        if (token.kind == SqlToken::Word) {
            first = token.text.toUpper();
            break;
        }
        if (token.kind != SqlToken::Symbol || token.text != QLatin1String("("))
            break;
    }
    static const QStringList readKinds{QStringLiteral("SELECT"), QStringLiteral("WITH")};
    static const QStringList writeKinds{QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"), QStringLiteral("SELECT"),
                                        QStringLiteral("WITH")};
    if (use == StatementUse::Read && !readKinds.contains(first))
        throw Refused(QStringLiteral("Una consulta solo puede leer datos (SELECT); la sentencia "
                                     "empieza con \"%1\"")
                          .arg(first));
    if (use == StatementUse::Write && !writeKinds.contains(first))
        throw Refused(QStringLiteral("Solo se ejecutan sentencias de datos (INSERT, UPDATE, "
                                     "DELETE, SELECT); la sentencia empieza con \"%1\"")
                          .arg(first));

    for (const SqlToken &token : statement) {
        if ((token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName) &&
            isServerTableName(token.text))
            throw Refused(QStringLiteral("Las tablas del servidor de aplicaciones no son "
                                         "accesibles (%1)")
                              .arg(token.text));
    }
}

} // namespace appserver
