/*
 * Describes the HTTP interface to the SOAP runtime while the library loads. registerContract()
 * enters the interface, then its operations, then the outcome types, linking them by name; the
 * texts returned by className() use the same unit prefix as those registrations.
 */
#include "notes/SHTTPRIOServiceManager.h"

namespace SHTTPRIOServiceManager
{

// These constants stand above gBoRegistrado because objects in one file are initialised from top
// to bottom and registerContract() reads both.
const QString kInterfaceName = QStringLiteral("IHTTPRIOServiceManager");
const QString kTargetNamespace = QStringLiteral("Norvane.HTTPRIO.Documentation");

QString T_SALIDA2::className() const
{
    return QStringLiteral("SHTTPRIOServiceManager::T_SALIDA2");
}

QString T_SALIDA::className() const
{
    return QStringLiteral("SHTTPRIOServiceManager::T_SALIDA");
}

void registerContract()
{
    using soap::PartInfo;
    using soap::ValueKind;
    using SServiceManagerContract::Result;
    // %operationName% marks the place of the operation's name, so DeleteFileByKey gets an action
    // ending in "/IHTTPRIOServiceManager/DeleteFileByKey".
    soap::InvokableRegistry::instance().registerInterface(
        kInterfaceName, kTargetNamespace, QStringLiteral("utf-8"),
        kTargetNamespace + QStringLiteral("/IHTTPRIOServiceManager/%operationName%"), true);
    // The names and results repeat the methods of IHTTPRIOServiceManager as text, so a change to
    // one needs the same change here.
    SServiceManagerContract::registerOperations(
        kInterfaceName, QStringLiteral("SHTTPRIOServiceManager::T_SALIDA2"),
        {{QStringLiteral("DeleteFileByKey"), Result::Salida},
         {QStringLiteral("GetFileNameByKey"), Result::Salida},
         {QStringLiteral("GetFileUploadByKey"), Result::Bytes},
         {QStringLiteral("LoadInIntegrationServer"),
          Result::Salida,
          {PartInfo{QStringLiteral("P_ObjectFileSOAP"), ValueKind::Bytes, {}, false, true}}},
         {QStringLiteral("GetInterfaceInstalledOnServer"), Result::Int32},
         {QStringLiteral("GetURLDocumentViewerOnServer"), Result::Salida}});
    SServiceManagerContract::registerSalidaTypes(QStringLiteral("SHTTPRIOServiceManager"),
                                                 SServiceManagerContract::factory<T_SALIDA2>(),
                                                 SServiceManagerContract::factory<T_SALIDA>());
}

namespace
{
// Registration when the module's library is loaded, before any form exists.
const bool gBoRegistrado = (registerContract(), true);
} // namespace

} // namespace SHTTPRIOServiceManager
