#pragma once
// What the error-log tests share: fresh suite databases on SQLite and on the
// private PostgreSQL server with the module's program in the master, rows
// read back as text, and the library under the suite's Spanish settings.

#include "GnLibreTestSupport.h"

#include "data/USDatabase.h"
#include "suitedb/Schema.h"

#include "EngineName.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace gnlibrelog
{

// An open connection to a new database holding the suite's schema and the
// program "ZOrvalt" in GN_PROGR. SQLite files go below pDirectorio.
std::unique_ptr<SDatabase> NuevaBase(suitedb::Dialect pMotor, const QTemporaryDir &pDirectorio,
                                     const QString &pStNombre);

// Runs a statement; fails the test with the database's message.
void Ejecutar(const QSqlDatabase &pBase, const QString &pStSql);
// The rows of a query, each as its columns joined by "|".
QStringList Filas(const QSqlDatabase &pBase, const QString &pStSql);
int Contar(const QSqlDatabase &pBase, const QString &pStTabla);

// A text for gtest's messages.
inline std::string s(const QString &pStTexto)
{
    return pStTexto.toStdString();
}

} // namespace gnlibrelog
