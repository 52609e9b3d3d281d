/*
 * Checks a client's statement text by its words, without asking the database.
 * checkClientStatement() scans the text into tokens by the dialect, requires exactly one
 * statement, compares its first word with the kinds the use allows, and then walks the tokens for
 * names and calls it refuses. The first check that fails throws Refused with its reason; a plain
 * return means the text was accepted.
 */
#include "StatementGuard.h"

#include "ProtectedTables.h"
#include "ServerErrors.h"
#include "SqlScanner.h"

#include <QStringList>

namespace appserver
{

namespace
{

// Functions that run a statement given as text, reach files, change the
// session's settings (a role among them) or keep state in the session past
// the statement (advisory locks, which the servers take to start in turn;
// notifications; the random seed): through them a statement could do what
// its own words do not show, or hold up later requests and other servers.
bool isForbiddenFunction(const QString &name)
{
    static const QStringList names{
        QStringLiteral("query_to_xml"),
        QStringLiteral("query_to_xml_and_xmlschema"),
        QStringLiteral("query_to_xmlschema"),
        QStringLiteral("cursor_to_xml"),
        QStringLiteral("cursor_to_xmlschema"),
        QStringLiteral("table_to_xml"),
        QStringLiteral("table_to_xml_and_xmlschema"),
        QStringLiteral("table_to_xmlschema"),
        QStringLiteral("schema_to_xml"),
        QStringLiteral("schema_to_xml_and_xmlschema"),
        QStringLiteral("schema_to_xmlschema"),
        QStringLiteral("database_to_xml"),
        QStringLiteral("database_to_xml_and_xmlschema"),
        QStringLiteral("database_to_xmlschema"),
        QStringLiteral("ts_stat"),
        QStringLiteral("ts_rewrite"),
        QStringLiteral("set_config"),
        QStringLiteral("pg_stat_file"),
        QStringLiteral("pg_reload_conf"),
        QStringLiteral("pg_terminate_backend"),
        QStringLiteral("pg_cancel_backend"),
        QStringLiteral("load_extension"),
        QStringLiteral("pg_notify"),
        QStringLiteral("setseed"),
    };
    // Whole families are refused by their first letters: lo_ stops lo_import and lo_export alike,
    // and also a database's own function named lo_x.
    static const QStringList prefixes{
        QStringLiteral("dblink"),       QStringLiteral("pg_read_"),
        QStringLiteral("pg_ls_"),       QStringLiteral("lo_"),
        QStringLiteral("pg_advisory_"), QStringLiteral("pg_try_advisory_")};
    if (names.contains(name, Qt::CaseInsensitive))
        return true;
    for (const QString &prefix : prefixes)
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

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
    // Opening parentheses are skipped, so ((SELECT 1)) gives SELECT. Anything else before a word
    // ends the search with first empty, which neither list holds, so the statement is refused.
    for (const SqlToken &token : statement) {
        if (token.kind == SqlToken::Word) {
            first = token.text.toUpper();
            break;
        }
        if (token.kind != SqlToken::Symbol || token.text != QLatin1String("("))
            break;
    }
    // WITH may also lead into INSERT, UPDATE or DELETE, which the first word does not tell. For a
    // read, that write is left to the connection's confinement: the SQLite authorizer or
    // PostgreSQL's read-only transaction.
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

    for (qsizetype i = 0; i < statement.size(); ++i) {
        const SqlToken &token = statement.at(i);
        if (token.kind != SqlToken::Word && token.kind != SqlToken::QuotedName)
            continue;
        // UESCAPE sets the escape character of a U&"..." name after the name itself, so the text
        // of the name's token would not be the name the engine reads.
        if (token.kind == SqlToken::Word &&
            token.text.compare(QLatin1String("UESCAPE"), Qt::CaseInsensitive) == 0)
            throw Refused(QStringLiteral("UESCAPE no se permite en las sentencias del cliente"));
        // Applies wherever the name stands, quoted or not, so an alias or a column called like a
        // server table is refused too.
        if (isServerTableName(token.text))
            throw Refused(QStringLiteral("Las tablas del servidor de aplicaciones no son "
                                         "accesibles (%1)")
                              .arg(token.text));
        // A name counts as called when the next token is an opening parenthesis: setseed(1) is
        // refused, a column named setseed is not. The bound is tested first, as the last token has
        // no successor.
        const bool called = i + 1 < statement.size() &&
                            statement.at(i + 1).kind == SqlToken::Symbol &&
                            statement.at(i + 1).text == QLatin1String("(");
        if (called && isForbiddenFunction(token.text))
            throw Refused(QStringLiteral("La función %1 no se permite en las sentencias del "
                                         "cliente")
                              .arg(token.text));
    }
}

} // namespace appserver
