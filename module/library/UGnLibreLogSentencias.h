#pragma once
// The texts of the error log: the statements InicLog composes for the
// connection's driver, and the line of a message with its code.

#include <QString>
#include <QStringList>

// The statement that adds a line break and :PST_TXT_ERRO to the log key's row.
QStringList SentenciaAnexarLog(const QString &pStDriver);
// The statement that inserts the log key's row ("ORA" supplies RMT_ERRO).
QStringList SentenciaInsertarLog(const QString &pStDriver);
// "<b>" code "</b>  " message: the report prints the code in bold.
QString LineaMensajeLog(const QString &pStCodigo, const QString &pStMensaje);
