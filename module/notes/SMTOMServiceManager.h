/*
 * Declares the data that travels to and from the attachment service and the calls that carry it.
 * Most data types come in pairs: a base class ending in 2 holds the properties, and a derived
 * class without the 2 adds only its own className(). The methods of the interface use the base
 * classes. Property names, enumerators and method signatures are repeated as text in the
 * registration code, so a change here needs the matching change there.
 */
#pragma once

// Client contract of the attachment service's MTOM interface: the
// invokable interface IMTOMServiceManager, its outcome, key and file
// description types, the storage options and the two file envelopes. All
// are registered with the SOAP runtime when the module is loaded.

#include "notes/SServiceManagerContract.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace SMTOMServiceManager
{

// extern is needed here: a const object at namespace scope is otherwise private to its own source
// file.
extern const QString kInterfaceName;   // "IMTOMServiceManager"
extern const QString kTargetNamespace; // "Norvane.MTOM.Documentation"

// Name##2 joins the name and the digit, so SMTOM_DERIVED_TYPE(T_KEY_FILE) declares T_KEY_FILE as a
// subclass of T_KEY_FILE2. The base class must be complete before the macro is used. className()
// is overridden so that an object reports its own class and not its base.
#define SMTOM_DERIVED_TYPE(Name)                                                                   \
    class Name : public Name##2                                                                    \
    {                                                                                              \
    public:                                                                                        \
        QString className() const override;                                                        \
    };

// Adds no properties of its own; what an outcome holds comes from TSalidaBase.
class T_SALIDA2 : public SServiceManagerContract::TSalidaBase
{
public:
    QString className() const override;
};
SMTOM_DERIVED_TYPE(T_SALIDA)

class T_KEY_HEADER_ATACHMENT2 : public soap::Remotable
{
public:
    QString className() const override;
    // The header key identifies by company number and GUID text, where the detail key below uses
    // three integers.
    SOAP_INT32_PROPERTY(EMPRESA)
    SOAP_TEXT_PROPERTY(GUID)
};
SMTOM_DERIVED_TYPE(T_KEY_HEADER_ATACHMENT)

class T_KEY_FILE2 : public soap::Remotable
{
public:
    QString className() const override;
    SOAP_INT32_PROPERTY(CODIGO_EMPLEADO)
    SOAP_INT32_PROPERTY(CODIGO_EMPRESA)
    SOAP_TEXT_PROPERTY(CODIGO_PROGRAMA)
    SOAP_INT32_PROPERTY(IDFLUJO)
    SOAP_INT32_PROPERTY(REGISTRO)
};
SMTOM_DERIVED_TYPE(T_KEY_FILE)

class T_KEY_DETAIL_ATACHMENT2 : public soap::Remotable
{
public:
    QString className() const override;
    SOAP_INT32_PROPERTY(DETAIL)
    SOAP_INT32_PROPERTY(EMPRESA)
    SOAP_INT32_PROPERTY(HEADER)
};
SMTOM_DERIVED_TYPE(T_KEY_DETAIL_ATACHMENT)

class T_FILE_DATABASE2 : public soap::Remotable
{
public:
    QString className() const override;
    // The trailing underscore exists only on the C++ side; a registered external name maps it
    // back.
    SOAP_INT32_PROPERTY(EMPRESA)
    SOAP_TEXT_PROPERTY(FILE_) // travels as the element "FILE"
    SOAP_TEXT_PROPERTY(GUID)
    SOAP_TEXT_PROPERTY(LLAVE)
    SOAP_TEXT_PROPERTY(PROGRAMA)
    SOAP_TEXT_PROPERTY(TABLA)
    SOAP_INT32_PROPERTY(Tipo)
};
SMTOM_DERIVED_TYPE(T_FILE_DATABASE)

class T_INFO_FILE2 : public soap::Remotable
{
public:
    QString className() const override;
    // IDENTIFICACION_EMPLEADO is the one 64-bit property here. Its width must agree with the Int64
    // kind given at registration.
    SOAP_INT32_PROPERTY(CODIGO_EMPRESA)
    SOAP_TEXT_PROPERTY(CODIGO_MODULO)
    SOAP_TEXT_PROPERTY(CODIGO_PROGRAMA)
    SOAP_TEXT_PROPERTY(EXTENSION)
    SOAP_TEXT_PROPERTY(FECHA_DIGITALIZACION)
    SOAP_TEXT_PROPERTY(FECHA_PRODUCCION)
    SOAP_INT64_PROPERTY(IDENTIFICACION_EMPLEADO)
    SOAP_TEXT_PROPERTY(IP)
    SOAP_TEXT_PROPERTY(MAQUINA)
    SOAP_TEXT_PROPERTY(NOMBRE_ARCHIVO)
    SOAP_TEXT_PROPERTY(NOMBRE_PRESENTACION)
    SOAP_INT32_PROPERTY(NUMERO_FOLIOS)
    SOAP_INT32_PROPERTY(REGISTRO)
    SOAP_INT32_PROPERTY(TIPO_DOCUMENTO)
    SOAP_TEXT_PROPERTY(USUARIO)
};
SMTOM_DERIVED_TYPE(T_INFO_FILE)

#undef SMTOM_DERIVED_TYPE

enum class T_OPTIONS {
    // The registration lists these names in the same order, so insert or move an option in both
    // places.
    SaveAll,
    SaveToData,
    SaveToDataFile,
    SaveToDataService,
    SaveToFile,
    SaveToFileService,
    SaveToService,
};

// Argument of LoadFileOnNativeStorage: the file's bytes together with its description and an
// outcome.
class ObjectFileMTOM : public soap::Remotable
{
public:
    QString className() const override;
    SOAP_OBJECT_PROPERTY(T_FILE_DATABASE2, InfoFile)
    SOAP_OBJECT_PROPERTY(T_SALIDA2, InfoMessage)
    SOAP_BYTES_PROPERTY(ObjectFile)
};

// Argument of LoadFileInServer. It describes the file with T_INFO_FILE2 instead of
// T_FILE_DATABASE2 and adds the storage option.
class ObjectFileSOAP : public soap::Remotable
{
public:
    QString className() const override;
    SOAP_OBJECT_PROPERTY(T_INFO_FILE2, InfoFile)
    SOAP_OBJECT_PROPERTY(T_SALIDA2, InfoMessage)
    SOAP_BYTES_PROPERTY(ObjectFile)
    SOAP_ENUM_PROPERTY(T_OPTIONS, OptionsFile)
};

// The calls a client can make. A returned Salida belongs to the caller. Keys are passed as
// pointers to const, so a call neither changes them nor takes them over through its signature.
class IMTOMServiceManager
{
public:
    using Salida = std::unique_ptr<T_SALIDA2>;
    virtual ~IMTOMServiceManager() = default;
    // The envelope is passed as a reference to the owning pointer, so the call can change the
    // object or put another in its place. Read the outcome from parameters afterwards, and do not
    // keep raw pointers to the old envelope across the call.
    virtual void LoadFileOnNativeStorage(std::unique_ptr<ObjectFileMTOM> &parameters) = 0;
    virtual Salida LoadFileOnNativeStorageTamsery(const QByteArray &P_ObjectFileSOAP) = 0;
    virtual Salida MigrateFileOnNativeStorage(const QByteArray &P_ObjectFileSOAP) = 0;
    virtual Salida ViewListOfAttachments() = 0;
    virtual QByteArray GetFileFromNativeStorage() = 0;
    virtual Salida DropFileOnNativeStorage() = 0;
    virtual Salida DropAllFilesOnNativeStorage() = 0;
    virtual Salida CreateItemsAppSettings() = 0;
    virtual Salida SetDBConnectionAppSettings(const QString &CONN, const QString &PROVIDER) = 0;
    virtual Salida SetImpersonationAppSettings(const QString &USER, const QString &PASSWORD,
                                               const QString &DOMAIN) = 0;
    virtual Salida IsServiceOnline() = 0;
    // Takes its envelope in the same way as LoadFileOnNativeStorage.
    virtual void LoadFileInServer(std::unique_ptr<ObjectFileSOAP> &parameters) = 0;
    virtual QByteArray GetFileUploadFromDataBase() = 0;
    virtual Salida DeleteFileOnDataBase() = 0;
    virtual Salida DeleteAllFileOnDataBase() = 0;
    virtual Salida GetFileNameFromDataBase() = 0;
    // From here on each method takes an explicit key, while the methods of similar name above have
    // no key parameter. The key class differs by method: header, file or detail.
    virtual Salida GetFileNameFromGuidW(const T_KEY_HEADER_ATACHMENT2 *P_KEY_FILE) = 0;
    virtual Salida GetFileNameFromDataBaseW(const T_KEY_FILE2 *P_KEY_FILE) = 0;
    virtual QByteArray GetFileUploadFromDataBaseW(const T_KEY_FILE2 *P_KEY_FILE) = 0;
    virtual Salida DeleteFileOnDataBaseW(const T_KEY_FILE2 *P_KEY_FILE) = 0;
    virtual Salida DropFileOnNativeStorageW(const T_KEY_DETAIL_ATACHMENT2 *P_KEY_FILE) = 0;
    virtual QByteArray GetFileFromNativeStorageW(const T_KEY_DETAIL_ATACHMENT2 *P_KEY_FILE) = 0;
    virtual QByteArray GetFileFromStorageGUID(const T_KEY_HEADER_ATACHMENT2 *P_KEY_FILE) = 0;
    virtual Salida ViewListOfAttachmentsW(const T_KEY_HEADER_ATACHMENT2 *P_KEY_FILE) = 0;
};

// Registers the interface and its types; done once at library load, may be
// called again without effect.
void registerContract();

} // namespace SMTOMServiceManager
