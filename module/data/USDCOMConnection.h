#pragma once
// SDCOMConnection: the suite's connection to the application server's remote
// data module. Besides the platform connection it carries the identifiers of
// the server object of the other (non-DCOM) mode, kept in step with the
// class registry store, and reports a failed connection in the suite's
// composed message.

#include "wire/RemoteConnection.h"

#include <QString>
#include <QUuid>

class SDCOMConnection : public wire::RemoteConnection
{
    Q_OBJECT
    Q_PROPERTY(QString ServerGUIDNet READ ServerGUIDNet WRITE SetServerGUIDNet)
    Q_PROPERTY(QString ServerNameNet READ ServerNameNet WRITE SetServerNameNet)
    Q_PROPERTY(QString PublicKeyToken READ PublicKeyToken WRITE SetPublicKeyToken)

public:
    explicit SDCOMConnection(QObject *owner = nullptr);

    // The class identifier in braces; empty when its first three groups are zero.
    QString ServerGUIDNet() const;
    // Unless loading, disconnects. Empty clears the identifier; malformed text
    // raises rtl::ConversionError. A program identifier the class registry
    // store knows for the class becomes ServerNameNet.
    void SetServerGUIDNet(const QString &value);
    QString ServerNameNet() const { return FServerNameNet; }
    // Nothing when unchanged; otherwise, unless loading, disconnects and takes
    // the class identifier the store knows for the program (zeros when none).
    void SetServerNameNet(const QString &value);
    QString PublicKeyToken() const { return publicKeyToken(); }
    void SetPublicKeyToken(const QString &value) { setPublicKeyToken(value); }

    // The platform's connect; a failure is raised again with the composed
    // message (component, computer name, server, the failure's own text).
    void setConnected(bool value) override;

private:
    QUuid FServerGUIDNet;
    QString FServerNameNet;
};
