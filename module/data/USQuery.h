/*
 * Extends db::Query with values that Qt's meta-object system reads and writes straight in the
 * private fields. There are no setters and no change signals, so assigning a property runs no code
 * of this class and leaves the inherited query untouched.
 */
#pragma once
// SQuery: the suite's local query. The published properties it adds are
// stored values only (the suite's other modules use them; this one does not).

#include "db/Query.h"

class SQuery : public db::Query
{
    Q_OBJECT
    Q_PROPERTY(QString SMainTable MEMBER FSMainTable)
    Q_PROPERTY(int Company MEMBER FCompany)
    Q_PROPERTY(QString Criteria MEMBER FCriteria)
    Q_PROPERTY(QString SortCriteria MEMBER FSortCriteria)
    Q_PROPERTY(bool DebugMode MEMBER FDebugMode)
    Q_PROPERTY(QString SProgramName MEMBER FSProgramName)
    Q_PROPERTY(QString SUser MEMBER FSUser)
    Q_PROPERTY(QStringList OriginalSQL MEMBER FOriginalSQL)
    Q_PROPERTY(QString SIPcliente MEMBER FSIPcliente)
    Q_PROPERTY(QString SMaquinaCliente MEMBER FSMaquinaCliente)
    Q_PROPERTY(bool SLogSQL MEMBER FSLogSQL)
    Q_PROPERTY(bool SFiltrarUsuarioLog MEMBER FSFiltrarUsuarioLog)
    Q_PROPERTY(bool SFiltrarProgramaLog MEMBER FSFiltrarProgramaLog)
    Q_PROPERTY(int STiempoLog MEMBER FSTiempoLog)
    Q_PROPERTY(QString SHostNameLog MEMBER FSHostNameLog)
    Q_PROPERTY(QString SDataBaseLog MEMBER FSDataBaseLog)
    Q_PROPERTY(QString SUserDataBaseLog MEMBER FSUserDataBaseLog)
    Q_PROPERTY(QString SPasswordDataBaseLog MEMBER FSPasswordDataBaseLog)

public:
    explicit SQuery(QObject *owner = nullptr);

private:
    QString FSMainTable;
    // Number and flag fields need their initialisers: without them a new query would hold
    // indeterminate values, while the strings start out empty by themselves.
    int FCompany = 0;
    QString FCriteria;
    QString FSortCriteria;
    bool FDebugMode = false;
    QString FSProgramName;
    QString FSUser;
    // Holds what is assigned to the property; it does not follow changes to the statement of the
    // base query.
    QStringList FOriginalSQL;
    QString FSIPcliente;
    QString FSMaquinaCliente;
    // Setting this flag starts no logging by itself.
    bool FSLogSQL = false;
    bool FSFiltrarUsuarioLog = false;
    bool FSFiltrarProgramaLog = false;
    int FSTiempoLog = 0;
    QString FSHostNameLog;
    QString FSDataBaseLog;
    QString FSUserDataBaseLog;
    QString FSPasswordDataBaseLog; // kept, never logged nor shown
};
