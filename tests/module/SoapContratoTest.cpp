// The attachment service contract as the module registers it at load: both
// interfaces, every message type with its XML name, and messages as a peer
// of the service reads them.

#include "notes/SHTTPRIOServiceManager.h"
#include "notes/SMTOMServiceManager.h"

#include "soap/Envelope.h"
#include "soap/InvokableRegistry.h"
#include "soap/TypeRegistry.h"

#include <gtest/gtest.h>

namespace
{

using soap::ValueKind;

// The same namespace twice, as QString for comparing with the registry and as std::string for
// building expected XML. Both must be changed together.
const QString kDc = QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");
const std::string kDcXml = "http://schemas.datacontract.org/2004/07/MTOMServiceManager";
// Opening part shared by the expected messages. They are compared as whole strings, so attribute
// order, spacing and the line feed at the end of kTail all matter.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                          "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>";
const std::string kTail = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// Throws when the name is unknown, because a function returning a reference cannot use ASSERT; the
// exception fails the calling test with the missing name in its message.
const soap::InterfaceInfo &registeredInterface(const QString &name)
{
    const soap::InterfaceInfo *info = soap::InvokableRegistry::instance().interface(name);
    if (!info)
        throw std::runtime_error("interface not registered: " + name.toStdString());
    return *info;
}

TEST(SoapContratoTest, BothInterfacesAreRegisteredAtLoad)
{
    struct Row {
        const char *name;
        const char *ns;
        // The number of operations together with the first and last names catches an operation
        // that was added, lost or moved to either end. The 6 and 24 given below match the rows of
        // the operation table in the next test.
        qsizetype operations;
        const char *firstOperation;
        const char *lastOperation;
    };
    for (const Row &r : {Row{"IHTTPRIOServiceManager", "Norvane.HTTPRIO.Documentation", 6,
                             "DeleteFileByKey", "GetURLDocumentViewerOnServer"},
                         Row{"IMTOMServiceManager", "Norvane.MTOM.Documentation", 24,
                             "LoadFileOnNativeStorage", "ViewListOfAttachmentsW"}}) {
        const soap::InterfaceInfo &info = registeredInterface(QString::fromLatin1(r.name));
        const QString ns = QString::fromLatin1(r.ns);
        EXPECT_EQ(info.xmlNamespace, ns);
        EXPECT_EQ(info.encoding, QStringLiteral("utf-8"));
        EXPECT_TRUE(info.documentStyle);
        // The pattern keeps its placeholder, and soapAction() puts the operation name in its
        // place. The substitution does not look the operation up: IsServiceOnline is not among the
        // operations of IHTTPRIOServiceManager, yet its action is composed all the same.
        EXPECT_EQ(info.soapActionPattern,
                  ns + QLatin1Char('/') + info.name + QStringLiteral("/%operationName%"));
        EXPECT_EQ(info.soapAction(QStringLiteral("IsServiceOnline")),
                  ns + QLatin1Char('/') + info.name + QStringLiteral("/IsServiceOnline"));
        // ASSERT, because first() and last() need a list that is not empty.
        ASSERT_EQ(info.operations.size(), r.operations) << r.name;
        EXPECT_EQ(info.operations.first().name, QString::fromLatin1(r.firstOperation));
        EXPECT_EQ(info.operations.last().name, QString::fromLatin1(r.lastOperation));
    }
}

// Result of each operation: 'S' outcome, 'B' byte array, 'I' integer, '-' none.
// Parameters: name and kind letter ('B' bytes, 'T' text, 'K' key object,
// 'E' whole-message envelope).
struct OperationRow {
    const char *interfaceName;
    const char *operation;
    char result;
    std::vector<std::pair<const char *, char>> parameters;
};

// Walks a table with one row per operation and compares the registered result and parameters with
// the options implied by the kind letters. An empty parameter list is checked too: it states that
// the operation takes none.
TEST(SoapContratoTest, EveryOperationHasItsResultAndParameterOptions)
{
    const char *H = "IHTTPRIOServiceManager";
    const char *M = "IMTOMServiceManager";
    const std::vector<OperationRow> rows = {
        {H, "DeleteFileByKey", 'S', {}},
        {H, "GetFileNameByKey", 'S', {}},
        {H, "GetFileUploadByKey", 'B', {}},
        {H, "LoadInIntegrationServer", 'S', {{"P_ObjectFileSOAP", 'B'}}},
        {H, "GetInterfaceInstalledOnServer", 'I', {}},
        {H, "GetURLDocumentViewerOnServer", 'S', {}},
        {M, "LoadFileOnNativeStorage", '-', {{"parameters", 'E'}}},
        {M, "LoadFileOnNativeStorageTamsery", 'S', {{"P_ObjectFileSOAP", 'B'}}},
        {M, "MigrateFileOnNativeStorage", 'S', {{"P_ObjectFileSOAP", 'B'}}},
        {M, "ViewListOfAttachments", 'S', {}},
        {M, "GetFileFromNativeStorage", 'B', {}},
        {M, "DropFileOnNativeStorage", 'S', {}},
        {M, "DropAllFilesOnNativeStorage", 'S', {}},
        {M, "CreateItemsAppSettings", 'S', {}},
        {M, "SetDBConnectionAppSettings", 'S', {{"CONN", 'T'}, {"PROVIDER", 'T'}}},
        {M,
         "SetImpersonationAppSettings",
         'S',
         {{"USER", 'T'}, {"PASSWORD", 'T'}, {"DOMAIN", 'T'}}},
        {M, "IsServiceOnline", 'S', {}},
        {M, "LoadFileInServer", '-', {{"parameters", 'E'}}},
        {M, "GetFileUploadFromDataBase", 'B', {}},
        {M, "DeleteFileOnDataBase", 'S', {}},
        {M, "DeleteAllFileOnDataBase", 'S', {}},
        {M, "GetFileNameFromDataBase", 'S', {}},
        {M, "GetFileNameFromGuidW", 'S', {{"P_KEY_FILE", 'K'}}},
        {M, "GetFileNameFromDataBaseW", 'S', {{"P_KEY_FILE", 'K'}}},
        {M, "GetFileUploadFromDataBaseW", 'B', {{"P_KEY_FILE", 'K'}}},
        {M, "DeleteFileOnDataBaseW", 'S', {{"P_KEY_FILE", 'K'}}},
        {M, "DropFileOnNativeStorageW", 'S', {{"P_KEY_FILE", 'K'}}},
        {M, "GetFileFromNativeStorageW", 'B', {{"P_KEY_FILE", 'K'}}},
        {M, "GetFileFromStorageGUID", 'B', {{"P_KEY_FILE", 'K'}}},
        {M, "ViewListOfAttachmentsW", 'S', {{"P_KEY_FILE", 'K'}}},
    };
    for (const OperationRow &row : rows) {
        SCOPED_TRACE(row.operation);
        const soap::InterfaceInfo &info =
            registeredInterface(QString::fromLatin1(row.interfaceName));
        const soap::OperationInfo *op = info.operation(QString::fromLatin1(row.operation));
        // The lookup gives a null pointer for an unknown operation, so the test must stop before
        // using it.
        ASSERT_TRUE(op);
        // These are the operations that take a whole-message envelope. They have no separate
        // result part, because the reply comes back in the envelope.
        if (row.result == '-') {
            EXPECT_FALSE(op->result);
        } else {
            ASSERT_TRUE(op->result);
            EXPECT_EQ(op->result->name, op->name + QStringLiteral("Result"));
            EXPECT_TRUE(op->result->optional);
            // The kind letter settles the remaining options. Only a byte array may be nil, and
            // only the outcome object carries the data-contract namespace. So 'B' expects nillable
            // with an empty namespace, 'S' expects not nillable with kDc, and 'I' expects neither.
            EXPECT_EQ(op->result->nillable, row.result == 'B');
            EXPECT_EQ(op->result->xmlNamespace, row.result == 'S' ? kDc : QString());
            const ValueKind kind = row.result == 'S'   ? ValueKind::Object
                                   : row.result == 'B' ? ValueKind::Bytes
                                                       : ValueKind::Int32;
            EXPECT_EQ(op->result->kind, kind);
            if (row.result == 'S') {
                // Each interface has its own T_SALIDA2 class in its own C++ namespace, so
                // comparing just the ending lets one check serve both.
                EXPECT_TRUE(op->result->typeName.endsWith(QStringLiteral("::T_SALIDA2")));
            }
        }
        // The sizes must agree before the loop below uses the row's index on the registered
        // parameters.
        ASSERT_EQ(op->parameters.size(), qsizetype(row.parameters.size()));
        // The emptiness test comes first so that parameters[0] is not read for an operation
        // without parameters.
        EXPECT_EQ(op->wholeMessageParameter,
                  !row.parameters.empty() && row.parameters[0].second == 'E');
        for (size_t i = 0; i < row.parameters.size(); ++i) {
            const soap::PartInfo &p = op->parameters[qsizetype(i)];
            const char kind = row.parameters[i].second;
            EXPECT_EQ(p.name, QString::fromLatin1(row.parameters[i].first));
            // A parameter may be nil unless it is the envelope, and only a key object is qualified
            // with kDc. For P_KEY_FILE that means nillable with the namespace, for CONN nillable
            // without it.
            EXPECT_EQ(p.nillable, kind != 'E');
            EXPECT_EQ(p.xmlNamespace, kind == 'K' ? kDc : QString());
        }
    }
}

struct TypeRow {
    const char *className;
    const char *xmlName;
    const char *elements; // element names in order, space separated
};

TEST(SoapContratoTest, EveryTypeHasItsXmlNameNamespaceAndElements)
{
    // The element names are in alphabetical order, the default member order of .NET data
    // contracts. The comparison below depends on the order, so a property registered in another
    // position fails even when its name is right.
    const char *salida = "CODIGO_SALIDA DESCRIPCION_SALIDA";
    const char *header = "EMPRESA GUID";
    const char *keyFile = "CODIGO_EMPLEADO CODIGO_EMPRESA CODIGO_PROGRAMA IDFLUJO REGISTRO";
    const char *detail = "DETAIL EMPRESA HEADER";
    const char *database = "EMPRESA FILE GUID LLAVE PROGRAMA TABLA Tipo";
    const char *info = "CODIGO_EMPRESA CODIGO_MODULO CODIGO_PROGRAMA EXTENSION "
                       "FECHA_DIGITALIZACION FECHA_PRODUCCION IDENTIFICACION_EMPLEADO IP MAQUINA "
                       "NOMBRE_ARCHIVO NOMBRE_PRESENTACION NUMERO_FOLIOS REGISTRO TIPO_DOCUMENTO "
                       "USUARIO";
    // A class and its partner ending in 2 share one XML name and one list of elements. The XML
    // name alone therefore does not identify a class, and the lookups below go by the qualified
    // C++ name.
    const std::vector<TypeRow> rows = {
        {"SHTTPRIOServiceManager::T_SALIDA2", "T_SALIDA", salida},
        {"SHTTPRIOServiceManager::T_SALIDA", "T_SALIDA", salida},
        {"SMTOMServiceManager::T_SALIDA2", "T_SALIDA", salida},
        {"SMTOMServiceManager::T_SALIDA", "T_SALIDA", salida},
        {"SMTOMServiceManager::T_KEY_HEADER_ATACHMENT2", "T_KEY_HEADER_ATACHMENT", header},
        {"SMTOMServiceManager::T_KEY_HEADER_ATACHMENT", "T_KEY_HEADER_ATACHMENT", header},
        {"SMTOMServiceManager::T_KEY_FILE2", "T_KEY_FILE", keyFile},
        {"SMTOMServiceManager::T_KEY_FILE", "T_KEY_FILE", keyFile},
        {"SMTOMServiceManager::T_KEY_DETAIL_ATACHMENT2", "T_KEY_DETAIL_ATACHMENT", detail},
        {"SMTOMServiceManager::T_KEY_DETAIL_ATACHMENT", "T_KEY_DETAIL_ATACHMENT", detail},
        {"SMTOMServiceManager::T_FILE_DATABASE2", "T_FILE_DATABASE", database},
        {"SMTOMServiceManager::T_FILE_DATABASE", "T_FILE_DATABASE", database},
        {"SMTOMServiceManager::T_INFO_FILE2", "T_INFO_FILE", info},
        {"SMTOMServiceManager::T_INFO_FILE", "T_INFO_FILE", info},
        {"SMTOMServiceManager::ObjectFileMTOM", "ObjectFileMTOM",
         "InfoFile InfoMessage ObjectFile"},
        {"SMTOMServiceManager::ObjectFileSOAP", "ObjectFileSOAP",
         "InfoFile InfoMessage ObjectFile OptionsFile"},
    };
    const auto &types = soap::TypeRegistry::instance();
    for (const TypeRow &row : rows) {
        SCOPED_TRACE(row.className);
        const soap::TypeInfo *type = types.type(QString::fromLatin1(row.className));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->xmlName, QString::fromLatin1(row.xmlName));
        // The two ObjectFile envelopes belong to the service's own namespace and the other types
        // to the data-contract one.
        EXPECT_EQ(type->xmlNamespace, type->xmlName.startsWith(QStringLiteral("ObjectFile"))
                                          ? QStringLiteral("Norvane.MTOM.Documentation")
                                          : kDc);
        QStringList elements;
        for (const soap::PropertyInfo &p : type->properties) {
            // elementName() gives the name as it appears in the XML, which can differ from the C++
            // property name, as FILE_ shows further down.
            elements << p.elementName();
            // Integers and the envelopes' outcome and options are never nil.
            const bool neverNil = p.kind == ValueKind::Int32 || p.kind == ValueKind::Int64 ||
                                  p.kind == ValueKind::Enumeration || p.name == "InfoMessage";
            EXPECT_EQ(p.nillable, !neverNil) << p.name.toStdString();
            EXPECT_TRUE(p.optional);
        }
        EXPECT_EQ(elements.join(QLatin1Char(' ')), QString::fromLatin1(row.elements));
        // The class made by the registry is the class registered.
        EXPECT_EQ(types.create(type->className)->className(), type->className);
    }
    // The property is looked up by its C++ name, FILE_, while externalName holds the name written
    // to the XML, FILE. The distinction keeps the underscore out of the messages.
    const soap::PropertyInfo *file =
        types.type(QStringLiteral("SMTOMServiceManager::T_FILE_DATABASE2"))->property("FILE_");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->externalName, QStringLiteral("FILE"));
    const soap::EnumInfo *options = types.enumeration(QStringLiteral("T_OPTIONS"));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->xmlNamespace, kDc);
    // Joining the values checks names, number and order in one comparison.
    EXPECT_EQ(options->values.join(QLatin1Char(' ')),
              QStringLiteral("SaveAll SaveToData SaveToDataFile SaveToDataService SaveToFile "
                             "SaveToFileService SaveToService"));
}

TEST(SoapContratoTest, HttpInterfaceMessagesAreWhatThePeerReads)
{
    const soap::InterfaceInfo &info = registeredInterface(QStringLiteral("IHTTPRIOServiceManager"));
    // Each argument is a name, a plain value and an object; here the value is used and the object
    // stays empty. The four bytes are sent as base64, which turns them into eight characters,
    // UEsDBA==, the last two being padding.
    const QByteArray request =
        soap::writeRequest(info, QStringLiteral("LoadInIntegrationServer"),
                           {{QStringLiteral("P_ObjectFileSOAP"), QByteArray("PK\x03\x04"), {}}});
    EXPECT_EQ(request.toStdString(),
              kHead +
                  "<LoadInIntegrationServer xmlns=\"Norvane.HTTPRIO.Documentation\">"
                  "<P_ObjectFileSOAP>UEsDBA==</P_ObjectFileSOAP></LoadInIntegrationServer>" +
                  kTail);

    // The reply's outcome is qualified with the data-contract namespace and
    // read back as the interface's own outcome class.
    const std::string reply = kHead +
                              "<DeleteFileByKeyResponse xmlns=\"Norvane.HTTPRIO.Documentation\">"
                              "<DeleteFileByKeyResult xmlns:a=\"" +
                              kDcXml +
                              "\" xmlns:i=\""
                              "http://www.w3.org/2001/XMLSchema-instance\"><a:CODIGO_SALIDA>-3"
                              "</a:CODIGO_SALIDA><a:DESCRIPCION_SALIDA i:nil=\"true\"/>"
                              "</DeleteFileByKeyResult></DeleteFileByKeyResponse>" +
                              kTail;
    // The reply uses the prefixes a and i, which it declares itself, while the envelope declares
    // xsi for the same instance namespace. Reading must therefore go by namespace address and not
    // by prefix.
    const auto result = soap::readResponse(info, QStringLiteral("DeleteFileByKey"),
                                           QByteArray::fromStdString(reply));
    // The size is asserted first, since the next line reads element 0.
    ASSERT_EQ(result.size(), 1u);
    const auto *salida = dynamic_cast<SHTTPRIOServiceManager::T_SALIDA2 *>(result[0].object.get());
    ASSERT_TRUE(salida);
    EXPECT_EQ(salida->CODIGO_SALIDA(), -3);
    // An element sent with nil="true" differs from one left out: it counts as assigned, and its
    // value is null.
    EXPECT_TRUE(salida->DESCRIPCION_SALIDA_Assigned());
    EXPECT_TRUE(salida->value(QStringLiteral("DESCRIPCION_SALIDA")).isNull());
}

TEST(SoapContratoTest, MtomInterfaceMessagesAreWhatThePeerReads)
{
    using namespace SMTOMServiceManager;
    const soap::InterfaceInfo &info = registeredInterface(QStringLiteral("IMTOMServiceManager"));

    // Only three of the five properties are set. The other two, CODIGO_EMPLEADO and IDFLUJO, do
    // not appear in the expected XML at all, neither empty nor nil. The data-contract namespace is
    // declared once, on P_KEY_FILE, and its children inherit it.
    auto key = std::make_shared<T_KEY_FILE2>();
    key->setCODIGO_EMPRESA(1);
    key->setCODIGO_PROGRAMA(QStringLiteral("ZOrvalt"));
    key->setREGISTRO(42);
    EXPECT_EQ(soap::writeRequest(info, QStringLiteral("GetFileNameFromDataBaseW"),
                                 {{QStringLiteral("P_KEY_FILE"), {}, key}})
                  .toStdString(),
              kHead +
                  "<GetFileNameFromDataBaseW xmlns=\"Norvane.MTOM.Documentation\">"
                  "<P_KEY_FILE xmlns=\"" +
                  kDcXml +
                  "\"><CODIGO_EMPRESA>1</CODIGO_EMPRESA>"
                  "<CODIGO_PROGRAMA>ZOrvalt</CODIGO_PROGRAMA><REGISTRO>42</REGISTRO>"
                  "</P_KEY_FILE></GetFileNameFromDataBaseW>" +
                  kTail);

    auto envelope = std::make_shared<ObjectFileMTOM>();
    auto file = std::make_unique<T_FILE_DATABASE>();
    file->setEMPRESA(3);
    file->setFILE_(QStringLiteral("Nómina.pdf"));
    // Zero is a value like any other: the element is written as 0 because the property was
    // assigned, whereas the GUID, never set, is left out.
    file->setTipo(0);
    // Ownership passes to the envelope, and file is null from here on.
    envelope->setInfoFile(std::move(file));
    envelope->setInfoMessage(nullptr); // assigned but never nil: left out
    envelope->setObjectFile(QByteArray("%PDF"));
    // In a whole-message operation the envelope is itself the content of the body. Neither the
    // operation name nor the parameter name, parameters, is written, so the body starts directly
    // with ObjectFileMTOM.
    const QByteArray request = soap::writeRequest(info, QStringLiteral("LoadFileOnNativeStorage"),
                                                  {{QStringLiteral("parameters"), {}, envelope}});
    // InfoFile belongs to the service's namespace but its children to the data-contract one, so
    // each child repeats the declaration, unlike those of P_KEY_FILE above.
    const std::string dc = " xmlns=\"" + kDcXml + "\"";
    // The text is expected as UTF-8, with the accented letter as the two bytes C3 B3, and the four
    // bytes of %PDF as the base64 text JVBERg==.
    EXPECT_EQ(request.toStdString(),
              kHead + "<ObjectFileMTOM xmlns=\"Norvane.MTOM.Documentation\"><InfoFile><EMPRESA" +
                  dc + ">3</EMPRESA><FILE" + dc + ">N\xc3\xb3mina.pdf</FILE><Tipo" + dc +
                  ">0</Tipo></InfoFile><ObjectFile>JVBERg==</ObjectFile></ObjectFileMTOM>" + kTail);

    // The reply is the envelope again, with the service's outcome in it.
    const auto reply =
        soap::readResponse(info, QStringLiteral("LoadFileOnNativeStorage"),
                           soap::writeResponse(info, QStringLiteral("LoadFileOnNativeStorage"),
                                               {{QStringLiteral("parameters"), {}, envelope}}));
    ASSERT_EQ(reply.size(), 1u);
    const auto *back = dynamic_cast<ObjectFileMTOM *>(reply[0].object.get());
    // Checks the cast and the nested object together, in that order, because the lines below read
    // through both pointers.
    ASSERT_TRUE(back && back->InfoFile());
    EXPECT_EQ(back->InfoFile()->FILE_(), QStringLiteral("Nómina.pdf"));
    // Being unset survives the round trip: the GUID was never assigned. InfoMessage was assigned
    // null when sent, but its element was left out, so after reading it counts as unassigned.
    EXPECT_FALSE(back->InfoFile()->GUID_Assigned());
    EXPECT_FALSE(back->InfoMessage_Assigned());
    EXPECT_EQ(back->ObjectFile(), QByteArray("%PDF"));
}

// Writes a request and reads it back as the service would, checking that the option, the employee
// number and the user come through unchanged.
TEST(SoapContratoTest, SoapEnvelopeKeepsOptionsAndLargeEmployeeNumbers)
{
    using namespace SMTOMServiceManager;
    const soap::InterfaceInfo &info = registeredInterface(QStringLiteral("IMTOMServiceManager"));
    // SaveAll and SaveToService are the first and last values of the registered enumeration, so a
    // conversion shifted by one position would show at one end or the other.
    for (const T_OPTIONS option : {T_OPTIONS::SaveAll, T_OPTIONS::SaveToService}) {
        auto envelope = std::make_shared<ObjectFileSOAP>();
        auto fileInfo = std::make_unique<T_INFO_FILE2>();
        // The number is above 4294967295, the largest unsigned 32-bit value. Passing through 32
        // bits anywhere on the way would return 2702934350 or a negative number.
        fileInfo->setIDENTIFICACION_EMPLEADO(Q_INT64_C(80012345678));
        fileInfo->setUSUARIO(QStringLiteral("ADMIN"));
        envelope->setInfoFile(std::move(fileInfo));
        envelope->setOptionsFile(option);
        QString operation;
        const auto read =
            soap::readRequest(info,
                              soap::writeRequest(info, QStringLiteral("LoadFileInServer"),
                                                 {{QStringLiteral("parameters"), {}, envelope}}),
                              &operation);
        // The body of a whole-message request does not name the operation, so readRequest has to
        // work it out from the envelope element and report it through the pointer.
        EXPECT_EQ(operation, QStringLiteral("LoadFileInServer"));
        ASSERT_EQ(read.size(), 1u);
        const auto *back = dynamic_cast<ObjectFileSOAP *>(read[0].object.get());
        ASSERT_TRUE(back && back->InfoFile());
        EXPECT_EQ(back->OptionsFile(), option);
        EXPECT_EQ(back->InfoFile()->IDENTIFICACION_EMPLEADO(), Q_INT64_C(80012345678));
        EXPECT_EQ(back->InfoFile()->USUARIO(), QStringLiteral("ADMIN"));
        // The file content was never set, so it must come back as unassigned and not as an empty
        // byte array that was sent.
        EXPECT_FALSE(back->ObjectFile_Assigned());
    }
}

} // namespace
