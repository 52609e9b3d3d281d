#pragma once
// SProvider: the suite's data set provider. The published properties it adds
// are stored values only; GenerarAuditoria has the signature of the
// before-update-record event, does nothing and is bound by nobody here.

#include "db/Provider.h"

class SProvider : public db::Provider
{
    Q_OBJECT
    Q_PROPERTY(bool SAuditoria MEMBER FSAuditoria)
    Q_PROPERTY(QString SProgramName MEMBER FSProgramName)
    Q_PROPERTY(QString SIPcliente MEMBER FSIPcliente)
    Q_PROPERTY(QString SMaquinaCliente MEMBER FSMaquinaCliente)
    Q_PROPERTY(QString SHostNameLog MEMBER FSHostNameLog)
    Q_PROPERTY(QString SDataBaseLog MEMBER FSDataBaseLog)
    Q_PROPERTY(QString SUserDataBaseLog MEMBER FSUserDataBaseLog)
    Q_PROPERTY(QString SPasswordDataBaseLog MEMBER FSPasswordDataBaseLog)

public:
    explicit SProvider(QObject *owner = nullptr);

    void GenerarAuditoria(db::Provider &Sender, db::DataSet &SourceDS, db::DataSet &DeltaDS,
                          db::UpdateKind UpdateKind, bool &Applied);

private:
    bool FSAuditoria = false;
    QString FSProgramName;
    QString FSIPcliente;
    QString FSMaquinaCliente;
    QString FSHostNameLog;
    QString FSDataBaseLog;
    QString FSUserDataBaseLog;
    QString FSPasswordDataBaseLog; // kept, never logged nor shown
};
