/*
 * Takes the first text in a QSqlError that isn't blank, trying the database's, the driver's and
 * the combined one in turn, and throws it as rtl::DatabaseError.
 */
#include "SqlErrors.h"

#include "rtl/Exception.h"

#include <QSqlError>

namespace db::detail
{

QString sqlErrorMessage(const QSqlError &error)
{
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    if (message.isEmpty())
        message = error.text().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Error de base de datos desconocido");
    return message;
}

void throwSqlError(const QSqlError &error)
{
    throw rtl::DatabaseError(sqlErrorMessage(error));
}

} // namespace db::detail
