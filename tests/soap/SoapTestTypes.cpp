/*
 * Fills the two process-wide registries with the contract that the SOAP tests use. The types go in
 * first, then the interface, then its operations with their names and options, since later calls
 * refer to earlier entries by name. The options differ on purpose between parts, so that tests can
 * tell a value left out from one written as nil.
 */
#include "SoapTestTypes.h"

#include "soap/InvokableRegistry.h"
#include "soap/TypeRegistry.h"

namespace soaptest
{

void registerTestContract()
{
    using soap::ValueKind;
    auto &types = soap::TypeRegistry::instance();
    types.registerEnum({QStringLiteral("TColor"),
                        QStringLiteral("TColor"),
                        kNs,
                        {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}});
    types.registerType({QStringLiteral("Child"),
                        QStringLiteral("CHILD"),
                        kNs,
                        {{QStringLiteral("CODE"), ValueKind::Int32}},
                        [] { return std::make_unique<Child>(); }});
    // The trailing pair true, false makes a property optional but not nillable, so its null is
    // left out of the message. Entries without the pair use the defaults, where a null travels as
    // nil. CHILD and STRICT share a type and differ only in this.
    types.registerType(
        {QStringLiteral("Record"),
         QStringLiteral("RECORD"),
         kNs,
         {{QStringLiteral("NUM"), ValueKind::Int32, {}, true, false},
          {QStringLiteral("BIG"), ValueKind::Int64, {}, true, false},
          {QStringLiteral("NAME"), ValueKind::Text},
          {QStringLiteral("DATA"), ValueKind::Bytes},
          {QStringLiteral("COLOR"), ValueKind::Enumeration, QStringLiteral("TColor"), true, false},
          {QStringLiteral("CHILD"), ValueKind::Object, QStringLiteral("Child")},
          {QStringLiteral("STRICT"), ValueKind::Object, QStringLiteral("Child"), true, false},
          {QStringLiteral("FILE_"), ValueKind::Text}},
         [] { return std::make_unique<Record>(); }});
    // Code keeps using FILE_ while the XML element becomes FILE.
    types.registerExternalPropertyName(QStringLiteral("Record"), QStringLiteral("FILE_"),
                                       QStringLiteral("FILE"));

    auto &invokables = soap::InvokableRegistry::instance();
    // The last argument selects document style, which the registry test reads back as
    // documentStyle.
    invokables.registerInterface(kInterface, kServiceNs, QStringLiteral("utf-8"),
                                 kServiceNs + QStringLiteral("/ITestService/%operationName%"),
                                 true);
    soap::OperationInfo send{
        QStringLiteral("Send"),
        {{QStringLiteral("P_REC"), ValueKind::Object, QStringLiteral("Record")},
         {QStringLiteral("NOTE"), ValueKind::Text}},
        soap::PartInfo{QStringLiteral("Send"), ValueKind::Object, QStringLiteral("Child")},
        false};
    invokables.registerOperation(kInterface, send);
    // Must come before the options for SendResult below, which find the result by this new name;
    // until here it is called Send.
    invokables.registerResultName(kInterface, QStringLiteral("Send"), QStringLiteral("SendResult"));
    // The two flags are optional and nillable, in that order. The namespace at the end applies to
    // this part alone; NOTE is given none.
    invokables.registerPartOptions(kInterface, QStringLiteral("Send"), QStringLiteral("P_REC"),
                                   false, true, kNs);
    invokables.registerPartOptions(kInterface, QStringLiteral("Send"), QStringLiteral("NOTE"),
                                   false, true);
    invokables.registerPartOptions(kInterface, QStringLiteral("Send"), QStringLiteral("SendResult"),
                                   true, false, kNs);
    // No result, and the final true makes the single parameter the whole message body.
    invokables.registerOperation(
        kInterface, {QStringLiteral("Store"),
                     {{QStringLiteral("parameters"), ValueKind::Object, QStringLiteral("Record")}},
                     std::nullopt,
                     true});
    // Sets its result's name and options directly, so it needs none of the follow-up calls that
    // Send does.
    invokables.registerOperation(
        kInterface,
        {QStringLiteral("Fetch"),
         {{QStringLiteral("ID"), ValueKind::Int32}},
         soap::PartInfo{QStringLiteral("FetchResult"), ValueKind::Bytes, {}, true, true},
         false});
}

} // namespace soaptest
