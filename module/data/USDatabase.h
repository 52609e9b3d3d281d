#pragma once
// SDatabase: the suite's local database connection. The published
// properties it adds are stored values only.

#include "db/Connection.h"

class SDatabase : public db::Connection
{
    Q_OBJECT
    Q_PROPERTY(QString SProgramName MEMBER FSProgramName)
    Q_PROPERTY(QString SUser MEMBER FSUser)
    Q_PROPERTY(QString SPassword MEMBER FSPassword)
    Q_PROPERTY(bool STransac MEMBER FSTransac)
    Q_PROPERTY(int SIsolationLevel MEMBER FSIsolationLevel)

public:
    explicit SDatabase(QObject *owner = nullptr);

private:
    QString FSProgramName;
    QString FSUser;
    QString FSPassword; // kept, never logged nor shown
    bool FSTransac = false;
    int FSIsolationLevel = 0;
};
