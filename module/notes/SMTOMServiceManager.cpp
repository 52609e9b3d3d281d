/*
 * Describes the MTOM interface to the SOAP runtime while the library loads. The static
 * gBoRegistrado at the end runs registerContract(), which enters the interface, its operations and
 * then the types they carry. Small helpers build the descriptions of parts and properties, so that
 * the tables show only what differs. Classes are referred to by text, as kUnit plus "::" plus the
 * class name, and the compiler does not check these texts against the header.
 */
#include "notes/SMTOMServiceManager.h"

namespace SMTOMServiceManager
{

// Both constants, and kUnit below, must stay above gBoRegistrado: objects in one file are
// initialised from top to bottom, and the registration it starts reads all three.
const QString kInterfaceName = QStringLiteral("IMTOMServiceManager");
const QString kTargetNamespace = QStringLiteral("Norvane.MTOM.Documentation");

// #Name turns the class name into text, so T_KEY_FILE answers "SMTOMServiceManager::T_KEY_FILE".
// The header only declares className(), so a new class there needs a line in the list below, or
// linking fails.
#define SMTOM_CLASS_NAME(Name)                                                                     \
    QString Name::className() const                                                                \
    {                                                                                              \
        return QStringLiteral("SMTOMServiceManager::" #Name);                                      \
    }

SMTOM_CLASS_NAME(T_SALIDA2)
SMTOM_CLASS_NAME(T_SALIDA)
SMTOM_CLASS_NAME(T_KEY_HEADER_ATACHMENT2)
SMTOM_CLASS_NAME(T_KEY_HEADER_ATACHMENT)
SMTOM_CLASS_NAME(T_KEY_FILE2)
SMTOM_CLASS_NAME(T_KEY_FILE)
SMTOM_CLASS_NAME(T_KEY_DETAIL_ATACHMENT2)
SMTOM_CLASS_NAME(T_KEY_DETAIL_ATACHMENT)
SMTOM_CLASS_NAME(T_FILE_DATABASE2)
SMTOM_CLASS_NAME(T_FILE_DATABASE)
SMTOM_CLASS_NAME(T_INFO_FILE2)
SMTOM_CLASS_NAME(T_INFO_FILE)
SMTOM_CLASS_NAME(ObjectFileMTOM)
SMTOM_CLASS_NAME(ObjectFileSOAP)

#undef SMTOM_CLASS_NAME

namespace
{

using soap::PartInfo;
using soap::PropertyInfo;
using soap::ValueKind;
using SServiceManagerContract::factory;
using SServiceManagerContract::Result;

// The prefix of the registered class names. It repeats the text inside SMTOM_CLASS_NAME; the two
// must stay equal for className() to agree with the registry.
const QString kUnit = QStringLiteral("SMTOMServiceManager");

// Integers may be absent; texts and byte arrays may also be nil.
PropertyInfo integer(const char *name)
{
    return {QString::fromLatin1(name), ValueKind::Int32, {}, true, false};
}

PropertyInfo text(const char *name)
{
    // The flags are left to the defaults of PropertyInfo, unlike integer(), which has to switch
    // nil off.
    return {QString::fromLatin1(name), ValueKind::Text};
}

PartInfo nillableBytes(const char *name)
{
    return {QString::fromLatin1(name), ValueKind::Bytes, {}, false, true};
}

PartInfo nillableText(const char *name)
{
    return {QString::fromLatin1(name), ValueKind::Text, {}, false, true};
}

// Describes the key argument of an operation. The part is called P_KEY_FILE whichever key class it
// carries, as in the interface's methods, and it takes the data contract namespace.
// key("T_KEY_FILE2") refers to the class "SMTOMServiceManager::T_KEY_FILE2".
PartInfo key(const char *className)
{
    return {QStringLiteral("P_KEY_FILE"),
            ValueKind::Object,
            kUnit + QStringLiteral("::") + QString::fromLatin1(className),
            false,
            true,
            SServiceManagerContract::dataContractNamespace()};
}

// For operations whose single argument is an envelope object standing for the whole message, not
// one part among several.
PartInfo wholeMessage(const char *className)
{
    return {QStringLiteral("parameters"), ValueKind::Object,
            kUnit + QStringLiteral("::") + QString::fromLatin1(className)};
}

void registerOperations()
{
    const PartInfo objectFileSoap = nillableBytes("P_ObjectFileSOAP");
    // The entries follow the methods of IMTOMServiceManager in name, order and result.
    // Result::Salida stands for a returned T_SALIDA2 and Result::Bytes for a QByteArray. The two
    // envelope operations have Result::None because their methods return void and take the
    // envelope by reference. Part names such as CONN and PROVIDER repeat the parameter names, in
    // the same order.
    SServiceManagerContract::registerOperations(
        kInterfaceName, kUnit + QStringLiteral("::T_SALIDA2"),
        {
            {QStringLiteral("LoadFileOnNativeStorage"),
             Result::None,
             {wholeMessage("ObjectFileMTOM")},
             true},
            {QStringLiteral("LoadFileOnNativeStorageTamsery"), Result::Salida, {objectFileSoap}},
            {QStringLiteral("MigrateFileOnNativeStorage"), Result::Salida, {objectFileSoap}},
            {QStringLiteral("ViewListOfAttachments"), Result::Salida},
            {QStringLiteral("GetFileFromNativeStorage"), Result::Bytes},
            {QStringLiteral("DropFileOnNativeStorage"), Result::Salida},
            {QStringLiteral("DropAllFilesOnNativeStorage"), Result::Salida},
            {QStringLiteral("CreateItemsAppSettings"), Result::Salida},
            {QStringLiteral("SetDBConnectionAppSettings"),
             Result::Salida,
             {nillableText("CONN"), nillableText("PROVIDER")}},
            {QStringLiteral("SetImpersonationAppSettings"),
             Result::Salida,
             {nillableText("USER"), nillableText("PASSWORD"), nillableText("DOMAIN")}},
            {QStringLiteral("IsServiceOnline"), Result::Salida},
            {QStringLiteral("LoadFileInServer"),
             Result::None,
             {wholeMessage("ObjectFileSOAP")},
             true},
            {QStringLiteral("GetFileUploadFromDataBase"), Result::Bytes},
            {QStringLiteral("DeleteFileOnDataBase"), Result::Salida},
            {QStringLiteral("DeleteAllFileOnDataBase"), Result::Salida},
            {QStringLiteral("GetFileNameFromDataBase"), Result::Salida},
            {QStringLiteral("GetFileNameFromGuidW"),
             Result::Salida,
             {key("T_KEY_HEADER_ATACHMENT2")}},
            {QStringLiteral("GetFileNameFromDataBaseW"), Result::Salida, {key("T_KEY_FILE2")}},
            {QStringLiteral("GetFileUploadFromDataBaseW"), Result::Bytes, {key("T_KEY_FILE2")}},
            {QStringLiteral("DeleteFileOnDataBaseW"), Result::Salida, {key("T_KEY_FILE2")}},
            {QStringLiteral("DropFileOnNativeStorageW"),
             Result::Salida,
             {key("T_KEY_DETAIL_ATACHMENT2")}},
            {QStringLiteral("GetFileFromNativeStorageW"),
             Result::Bytes,
             {key("T_KEY_DETAIL_ATACHMENT2")}},
            {QStringLiteral("GetFileFromStorageGUID"),
             Result::Bytes,
             {key("T_KEY_HEADER_ATACHMENT2")}},
            {QStringLiteral("ViewListOfAttachmentsW"),
             Result::Salida,
             {key("T_KEY_HEADER_ATACHMENT2")}},
        });
}

// Registers the classes with their properties as text. The property names must match the
// SOAP_..._PROPERTY lines of the header, and the kinds must match the macro used there: integer()
// for INT32, text() for TEXT.
void registerTypes()
{
    using SServiceManagerContract::registerTypePair;
    auto &types = soap::TypeRegistry::instance();
    SServiceManagerContract::registerSalidaTypes(kUnit, factory<T_SALIDA2>(), factory<T_SALIDA>());
    // One call covers two classes. The name is given without the final 2, and the factories come
    // in the order base class, derived class.
    registerTypePair(kUnit, QStringLiteral("T_KEY_HEADER_ATACHMENT"),
                     {integer("EMPRESA"), text("GUID")}, factory<T_KEY_HEADER_ATACHMENT2>(),
                     factory<T_KEY_HEADER_ATACHMENT>());
    // The properties stand in alphabetical order, as in the other lists here, which is also the
    // default member order of .NET data contracts. Put a new property in its alphabetical place.
    registerTypePair(kUnit, QStringLiteral("T_KEY_FILE"),
                     {integer("CODIGO_EMPLEADO"), integer("CODIGO_EMPRESA"),
                      text("CODIGO_PROGRAMA"), integer("IDFLUJO"), integer("REGISTRO")},
                     factory<T_KEY_FILE2>(), factory<T_KEY_FILE>());
    registerTypePair(kUnit, QStringLiteral("T_KEY_DETAIL_ATACHMENT"),
                     {integer("DETAIL"), integer("EMPRESA"), integer("HEADER")},
                     factory<T_KEY_DETAIL_ATACHMENT2>(), factory<T_KEY_DETAIL_ATACHMENT>());
    registerTypePair(kUnit, QStringLiteral("T_FILE_DATABASE"),
                     {integer("EMPRESA"), text("FILE_"), text("GUID"), text("LLAVE"),
                      text("PROGRAMA"), text("TABLA"), integer("Tipo")},
                     factory<T_FILE_DATABASE2>(), factory<T_FILE_DATABASE>());
    // The element of FILE_ is "FILE", in the base and in the derived class.
    for (const char *name : {"T_FILE_DATABASE2", "T_FILE_DATABASE"})
        types.registerExternalPropertyName(kUnit + QStringLiteral("::") + QString::fromLatin1(name),
                                           QStringLiteral("FILE_"), QStringLiteral("FILE"));
    // IDENTIFICACION_EMPLEADO is written out because integer() describes an Int32 and this
    // property is an Int64; its flags are the same as those of integer(). The two FECHA_
    // properties are plain text, so no date conversion takes place here.
    registerTypePair(
        kUnit, QStringLiteral("T_INFO_FILE"),
        {integer("CODIGO_EMPRESA"),
         text("CODIGO_MODULO"),
         text("CODIGO_PROGRAMA"),
         text("EXTENSION"),
         text("FECHA_DIGITALIZACION"),
         text("FECHA_PRODUCCION"),
         {QStringLiteral("IDENTIFICACION_EMPLEADO"), ValueKind::Int64, {}, true, false},
         text("IP"),
         text("MAQUINA"),
         text("NOMBRE_ARCHIVO"),
         text("NOMBRE_PRESENTACION"),
         integer("NUMERO_FOLIOS"),
         integer("REGISTRO"),
         integer("TIPO_DOCUMENTO"),
         text("USUARIO")},
        factory<T_INFO_FILE2>(), factory<T_INFO_FILE>());
    // The texts repeat the enumerators of T_OPTIONS in the same order, from SaveAll = 0 to
    // SaveToService = 6. A new option has to be added in both places at the same position.
    types.registerEnum(
        {QStringLiteral("T_OPTIONS"),
         QStringLiteral("T_OPTIONS"),
         SServiceManagerContract::dataContractNamespace(),
         {QStringLiteral("SaveAll"), QStringLiteral("SaveToData"), QStringLiteral("SaveToDataFile"),
          QStringLiteral("SaveToDataService"), QStringLiteral("SaveToFile"),
          QStringLiteral("SaveToFileService"), QStringLiteral("SaveToService")}});

    // The salida of an envelope may be absent but is never sent as nil.
    const PropertyInfo infoMessage{QStringLiteral("InfoMessage"), ValueKind::Object,
                                   kUnit + QStringLiteral("::T_SALIDA2"), true, false};
    // The envelopes belong to the interface's own namespace, while T_OPTIONS above uses the data
    // contract one. They are registered singly because they have no derived twin. InfoFile and
    // InfoMessage name the base classes ending in 2, as the header's properties do.
    types.registerType({kUnit + QStringLiteral("::ObjectFileMTOM"),
                        QStringLiteral("ObjectFileMTOM"),
                        kTargetNamespace,
                        {{QStringLiteral("InfoFile"), ValueKind::Object,
                          kUnit + QStringLiteral("::T_FILE_DATABASE2")},
                         infoMessage,
                         {QStringLiteral("ObjectFile"), ValueKind::Bytes}},
                        factory<ObjectFileMTOM>()});
    // Differs from the MTOM envelope in the class of InfoFile and in the extra OptionsFile, which
    // may be absent but not nil.
    types.registerType(
        {kUnit + QStringLiteral("::ObjectFileSOAP"),
         QStringLiteral("ObjectFileSOAP"),
         kTargetNamespace,
         {{QStringLiteral("InfoFile"), ValueKind::Object, kUnit + QStringLiteral("::T_INFO_FILE2")},
          infoMessage,
          {QStringLiteral("ObjectFile"), ValueKind::Bytes},
          {QStringLiteral("OptionsFile"), ValueKind::Enumeration, QStringLiteral("T_OPTIONS"), true,
           false}},
         factory<ObjectFileSOAP>()});
}

} // namespace

void registerContract()
{
    // %operationName% marks the place of the operation's name: IsServiceOnline gets an action
    // ending in "/IMTOMServiceManager/IsServiceOnline".
    soap::InvokableRegistry::instance().registerInterface(
        kInterfaceName, kTargetNamespace, QStringLiteral("utf-8"),
        kTargetNamespace + QStringLiteral("/IMTOMServiceManager/%operationName%"), true);
    // Comes after the interface is registered, because the operations are entered under its name.
    registerOperations();
    registerTypes();
}

namespace
{
// Registration when the module's library is loaded, before any form exists.
const bool gBoRegistrado = (registerContract(), true);
} // namespace

} // namespace SMTOMServiceManager
