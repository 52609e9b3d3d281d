#pragma once

// Client contract of the attachment service's HTTP interface: the
// invokable interface IHTTPRIOServiceManager and its outcome type. Both are
// registered with the SOAP runtime when the module is loaded.

#include "notes/SServiceManagerContract.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace SHTTPRIOServiceManager
{

extern const QString kInterfaceName;   // "IHTTPRIOServiceManager"
extern const QString kTargetNamespace; // "Norvane.HTTPRIO.Documentation"

class T_SALIDA2 : public SServiceManagerContract::TSalidaBase
{
public:
    QString className() const override;
};

class T_SALIDA : public T_SALIDA2
{
public:
    QString className() const override;
};

class IHTTPRIOServiceManager
{
public:
    virtual ~IHTTPRIOServiceManager() = default;
    virtual std::unique_ptr<T_SALIDA2> DeleteFileByKey() = 0;
    virtual std::unique_ptr<T_SALIDA2> GetFileNameByKey() = 0;
    virtual QByteArray GetFileUploadByKey() = 0;
    virtual std::unique_ptr<T_SALIDA2>
    LoadInIntegrationServer(const QByteArray &P_ObjectFileSOAP) = 0;
    virtual qint32 GetInterfaceInstalledOnServer() = 0;
    virtual std::unique_ptr<T_SALIDA2> GetURLDocumentViewerOnServer() = 0;
};

// Registers the interface and its types; done once at library load, may be
// called again without effect.
void registerContract();

} // namespace SHTTPRIOServiceManager
