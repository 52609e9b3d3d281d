/*
 * Gives the log tests a new database on either engine, plus helpers that run SQL and return its
 * result as text. NuevaBase opens the connection, creates the schema and then inserts the program
 * row through Ejecutar, so the schema must come first. Contar reads through Filas. A failed
 * statement is recorded as a non-fatal test failure, so the caller goes on.
 */
#include "GnLibreLogSupport.h"

#include "PgCluster.h"

#include "suitedb/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace gnlibrelog
{

std::unique_ptr<SDatabase> NuevaBase(suitedb::Dialect pMotor, const QTemporaryDir &pDirectorio,
                                     const QString &pStNombre)
{
    auto lBase = std::make_unique<SDatabase>();
    if (pMotor == suitedb::Dialect::Sqlite) {
        lBase->setDriverName(QStringLiteral("SQLITE"));
        lBase->setConnectionString(pDirectorio.filePath(pStNombre + QStringLiteral(".db")));
    } else {
        lBase->setDriverName(QStringLiteral("PG"));
        // PostgreSQL folds unquoted names to lower case, so a lower-case name matches with or
        // without quotes.
        lBase->setConnectionString(PgCluster::instance().createDatabase(pStNombre.toLower()));
    }
    lBase->open();
    QSqlDatabase lQt = lBase->database();
    suitedb::createSchema(lQt);
    Ejecutar(lQt, QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) "
                                 "VALUES ('ZOrvalt', 'Exportación de movimientos')"));
    return lBase;
}

void Ejecutar(const QSqlDatabase &pBase, const QString &pStSql)
{
    QSqlQuery lQry(pBase);
    if (!lQry.exec(pStSql))
        ADD_FAILURE() << s(pStSql) << ": " << s(lQry.lastError().text());
}

QStringList Filas(const QSqlDatabase &pBase, const QString &pStSql)
{
    QStringList lArFilas;
    QSqlQuery lQry(pBase);
    if (!lQry.exec(pStSql)) {
        ADD_FAILURE() << s(pStSql) << ": " << s(lQry.lastError().text());
        return lArFilas;
    }
    while (lQry.next()) {
        QStringList lArColumnas;
        for (int i = 0; i < lQry.record().count(); ++i)
            lArColumnas << lQry.value(i).toString();
        lArFilas << lArColumnas.join(u'|');
    }
    return lArFilas;
}

int Contar(const QSqlDatabase &pBase, const QString &pStTabla)
{
    const QStringList lArFilas = Filas(pBase, QStringLiteral("SELECT COUNT(*) FROM ") + pStTabla);
    // An empty table gives 0, so -1 tells a failed query apart from it.
    return lArFilas.isEmpty() ? -1 : lArFilas.first().toInt();
}

} // namespace gnlibrelog
