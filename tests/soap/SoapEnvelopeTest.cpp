/*
 * Checks how SOAP messages are written and read back, using the small contract that the fixture
 * registers and looks up. Most tests pass arguments through writeRequest or writeResponse and feed
 * the bytes to the matching reader, so both directions are checked against each other. Others
 * compare the XML text itself, because a writer and a reader that share a mistake would still
 * agree. The last test feeds handwritten messages and bad arguments, which must raise SoapError.
 */
#include "SoapTestTypes.h"

#include "soap/Envelope.h"
#include "soap/InvokableRegistry.h"
#include "soap/SoapError.h"

#include <gtest/gtest.h>

using namespace soap;

namespace
{

// Gives each test the registered description of the test interface, which all the readers and
// writers take as their first argument.
class SoapEnvelopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to come before the lookup, which finds the interface by name in the
        // shared registry.
        soaptest::registerTestContract();
        service = InvokableRegistry::instance().interface(soaptest::kInterface);
        // The tests dereference this pointer without a check, so a failed lookup must stop the
        // test here.
        ASSERT_TRUE(service);
    }

    // Points at the description obtained from the registry; the fixture never deletes it.
    const InterfaceInfo *service = nullptr;
};

// Fills every property these tests use except STRICT, which stays unassigned so that the round
// trip can show it is still unassigned afterwards.
std::shared_ptr<soaptest::Record> fullRecord()
{
    auto record = std::make_shared<soaptest::Record>();
    // The lowest 32-bit integer, written as a subtraction because the literal 2147483648 does not
    // fit in an int.
    record->setValue(QStringLiteral("NUM"), -2147483647 - 1);
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would turn it
    // into 9007199254740992.
    record->setValue(QStringLiteral("BIG"), qint64(9007199254740993LL));
    // Mixes markup characters, the CDATA end mark and trailing white space. An XML parser turns a
    // bare carriage return into a line feed, so \r survives only if it is written as a character
    // reference.
    record->setValue(QStringLiteral("NAME"), QStringLiteral("Año <1> & \"dos\" ]]> \t\r\n "));
    // The length is given because the leading zero byte would otherwise end the string at once.
    record->setValue(QStringLiteral("DATA"), QByteArray("\0\x01\xff<&", 5));
    record->setValue(QStringLiteral("COLOR"), 2);
    auto child = std::make_unique<soaptest::Child>();
    child->setValue(QStringLiteral("CODE"), 7);
    record->setObject(QStringLiteral("CHILD"), std::move(child));
    record->setValue(QStringLiteral("FILE_"), QStringLiteral("c:\\a.pdf"));
    return record;
}

TEST_F(SoapEnvelopeTest, RequestRoundTripKeepsEveryKindOfValue)
{
    const auto record = fullRecord();
    // An Argument holds a name, a scalar value and an object; the member that does not apply is
    // left empty.
    const QByteArray message = writeRequest(
        *service, QStringLiteral("Send"),
        {{QStringLiteral("P_REC"), {}, record}, {QStringLiteral("NOTE"), QStringLiteral("x"), {}}});
    QString operation;
    const auto arguments = readRequest(*service, message, &operation);
    EXPECT_EQ(operation, QStringLiteral("Send"));
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1].value.toString(), QStringLiteral("x"));
    const Remotable *read = arguments[0].object.get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->className(), QStringLiteral("Record"));
    for (const char *name : {"NUM", "BIG", "NAME", "DATA", "COLOR", "FILE_"}) {
        const QString p = QString::fromLatin1(name);
        EXPECT_TRUE(read->isAssigned(p)) << name;
        EXPECT_EQ(read->value(p).toString(), record->value(p).toString()) << name;
    }
    // The loop above compares DATA as text, where the byte 0xff is not valid UTF-8 and is lost in
    // decoding. Only this comparison proves the bytes themselves.
    EXPECT_EQ(read->value(QStringLiteral("DATA")).toByteArray(), QByteArray("\0\x01\xff<&", 5));
    ASSERT_TRUE(read->object(QStringLiteral("CHILD")));
    EXPECT_EQ(read->object(QStringLiteral("CHILD"))->value(QStringLiteral("CODE")).toInt(), 7);
    EXPECT_FALSE(read->isAssigned(QStringLiteral("STRICT")));
}

// What an assigned-but-empty or unassigned property becomes on the wire and
// after reading it back.
struct PresenceCase {
    const char *property;
    // When true, the property is explicitly set to a null value or a null object; when false it is
    // never touched.
    bool assign;
    const char *expectedXml; // fragment expected, or nullptr when absent
    // Tells whether the reader reports the property as assigned, which can differ from what the
    // writer was given.
    bool assignedAfterRead;
};

class SoapPresenceTest : public SoapEnvelopeTest, public ::testing::WithParamInterface<PresenceCase>
{
};

// Writes a record with at most one property set, looks for that property in the XML, then reads
// the message back. Whatever the case, the property must end up with a null value and no object.
TEST_P(SoapPresenceTest, OnlyAssignedPropertiesTravelAndNilOnlyWhereNillable)
{
    const PresenceCase c = GetParam();
    auto record = std::make_shared<soaptest::Record>();
    const QString p = QString::fromLatin1(c.property);
    if (c.assign) {
        // These two properties hold objects, so their empty form is a null object and not a null
        // QVariant.
        if (p == QLatin1String("CHILD") || p == QLatin1String("STRICT"))
            record->setObject(p, nullptr);
        else
            record->setValue(p, QVariant());
    }
    const QByteArray message =
        writeRequest(*service, QStringLiteral("Send"), {{QStringLiteral("P_REC"), {}, record}});
    const QString xml = QString::fromUtf8(message);
    // Without an expected fragment, even the start of the tag must be missing: "<NUM" rules out
    // both "<NUM>" and "<NUM xsi:nil".
    if (c.expectedXml)
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.expectedXml))) << xml.toStdString();
    else
        EXPECT_FALSE(xml.contains(QStringLiteral("<%1").arg(p))) << xml.toStdString();
    const auto arguments = readRequest(*service, message, nullptr);
    ASSERT_EQ(arguments.size(), 1u);
    const Remotable *read = arguments[0].object.get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->isAssigned(p), c.assignedAfterRead);
    EXPECT_TRUE(read->value(p).isNull());
    EXPECT_EQ(read->object(p), nullptr);
}

// NAME shows the whole rule: unassigned it leaves no element, but assigned as null it travels as
// nil and reads back as assigned. NUM, COLOR and STRICT cannot be nil, so assigning null to them
// leaves no element and the assignment is lost on reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoapPresenceTest,
    ::testing::Values(PresenceCase{"NAME", false, nullptr, false},
                      PresenceCase{"NAME", true, "<NAME xsi:nil=\"true\"/>", true},
                      PresenceCase{"DATA", true, "<DATA xsi:nil=\"true\"/>", true},
                      PresenceCase{"CHILD", true, "<CHILD xsi:nil=\"true\"/>", true},
                      PresenceCase{"NUM", true, nullptr, false},
                      PresenceCase{"COLOR", true, nullptr, false},
                      PresenceCase{"STRICT", true, nullptr, false}));

// Compares the complete text, so a change of prefix, namespace, element order or final line feed
// fails here. The property FILE_ travels as the element FILE, and P_REC switches the default
// namespace for itself and its contents only, which is why NOTE needs no declaration.
TEST_F(SoapEnvelopeTest, RequestIsDocumentLiteralWithQualifiedParts)
{
    auto record = std::make_shared<soaptest::Record>();
    record->setValue(QStringLiteral("NUM"), 5);
    record->setValue(QStringLiteral("FILE_"), QStringLiteral("a&b"));
    auto child = std::make_unique<soaptest::Child>();
    child->setValue(QStringLiteral("CODE"), 1);
    record->setObject(QStringLiteral("CHILD"), std::move(child));
    const QByteArray message = writeRequest(
        *service, QStringLiteral("Send"),
        {{QStringLiteral("P_REC"), {}, record}, {QStringLiteral("NOTE"), QVariant(), {}}});
    EXPECT_EQ(message.toStdString(),
              std::string(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
                  "<Send xmlns=\"urn:test:service\"><P_REC xmlns=\"urn:test:types\"><NUM>5</NUM>"
                  "<CHILD><CODE>1</CODE></CHILD><FILE>a&amp;b</FILE></P_REC>"
                  "<NOTE xsi:nil=\"true\"/></Send></SOAP-ENV:Body></SOAP-ENV:Envelope>\n"));
}

// Store has no wrapper element: the object itself is the child of the body, under the name RECORD.
// The reader therefore has to find the operation from that element, since the word Store does not
// appear as one.
TEST_F(SoapEnvelopeTest, WholeMessageProcedureCarriesTheObjectBothWays)
{
    const auto record = fullRecord();
    const std::vector<Argument> in{{QStringLiteral("parameters"), {}, record}};
    const QByteArray request = writeRequest(*service, QStringLiteral("Store"), in);
    EXPECT_TRUE(request.contains("<SOAP-ENV:Body><RECORD xmlns=\"urn:test:types\"><NUM>"));
    QString operation;
    EXPECT_EQ(readRequest(*service, request, &operation).size(), 1u);
    EXPECT_EQ(operation, QStringLiteral("Store"));

    const auto reply = readResponse(*service, QStringLiteral("Store"),
                                    writeResponse(*service, QStringLiteral("Store"), in));
    ASSERT_EQ(reply.size(), 1u);
    ASSERT_TRUE(reply[0].object);
    EXPECT_EQ(reply[0].object->value(QStringLiteral("NAME")),
              record->value(QStringLiteral("NAME")));
    // With no wrapper there is nothing to write when the object is missing, so an empty argument
    // list is an error.
    EXPECT_THROW(writeRequest(*service, QStringLiteral("Store"), {}), SoapError);
}

TEST_F(SoapEnvelopeTest, ResponseResultRoundTripsIncludingNil)
{
    const QByteArray bytes("\x89PNG\r\n", 6);
    for (const QVariant &value : {QVariant(bytes), QVariant()}) {
        const QByteArray message = writeResponse(*service, QStringLiteral("Fetch"),
                                                 {{QStringLiteral("FetchResult"), value, {}}});
        // The fragment stops before the end of the FetchResult tag, so it matches both the filled
        // and the nil form.
        EXPECT_TRUE(message.contains("<FetchResponse xmlns=\"urn:test:service\"><FetchResult"));
        const auto result = readResponse(*service, QStringLiteral("Fetch"), message);
        ASSERT_EQ(result.size(), 1u);
        // A null QVariant converts to an empty byte array, so the comparison of bytes alone would
        // not tell nil from empty data.
        EXPECT_EQ(result[0].value.isNull(), value.isNull());
        EXPECT_EQ(result[0].value.toByteArray(), value.toByteArray());
    }
}

TEST_F(SoapEnvelopeTest, FaultsAndMalformedMessagesRaise)
{
    // The prefix is "s" here and SOAP-ENV in written messages, so the reader has to go by the
    // namespace and not by the prefix.
    const QByteArray head = "<?xml version=\"1.0\"?><s:Envelope "
                            "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
    const QByteArray tail = "</s:Body></s:Envelope>";
    // A try block is used instead of EXPECT_THROW because the text of the fault has to reach the
    // caller too. FAIL is reached only if the reader returns normally.
    try {
        readResponse(*service, QStringLiteral("Fetch"),
                     head +
                         "<s:Fault><faultcode>s:Server</faultcode><faultstring>Sin acceso"
                         "</faultstring></s:Fault>" +
                         tail);
        FAIL() << "a fault must raise";
    } catch (const SoapError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sin acceso"));
    }
    // In order: no XML at all, an empty body, an element other than the expected response,
    // characters outside the base64 alphabet, and elements left open when the body closes.
    const QByteArray bad[] = {
        "not xml",
        head + tail,
        head + "<Other xmlns=\"urn:test:service\"/>" + tail,
        head +
            "<FetchResponse xmlns=\"urn:test:service\"><FetchResult>@@@</FetchResult>"
            "</FetchResponse>" +
            tail,
        head + "<FetchResponse xmlns=\"urn:test:service\"><FetchResult>AA" + tail,
    };
    for (const QByteArray &message : bad)
        EXPECT_THROW(readResponse(*service, QStringLiteral("Fetch"), message), SoapError)
            << message.constData();
    // The value starts with digits, so a reader that stopped at the first bad character would
    // wrongly accept it as 12.
    EXPECT_THROW(readRequest(*service,
                             head + "<Fetch xmlns=\"urn:test:service\"><ID>12x</ID></Fetch>" + tail,
                             nullptr),
                 SoapError);
    EXPECT_THROW(writeRequest(*service, QStringLiteral("Fetch"), {{QStringLiteral("NOPE"), 1, {}}}),
                 SoapError);
    // A character XML cannot carry is refused, not silently dropped.
    EXPECT_THROW(writeRequest(*service, QStringLiteral("Send"),
                              {{QStringLiteral("NOTE"), QStringLiteral("a\u0001b"), {}}}),
                 SoapError);
}

} // namespace
