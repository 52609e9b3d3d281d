// The bodies of the requests and answers: each crosses the text form as
// itself, is written with the member names the protocol documents, takes
// defaults for the members that may be left out, and refuses a body whose
// members are missing or of the wrong kind with the protocol's message.
#include "DataSetFixtures.h"

#include "wire/WireMessages.h"
#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

#include "db/DataPacket.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;
using rtl::Variant;

namespace
{

// Dumping and parsing again makes the message pass through real text, so a value that survives
// only inside the json object would be noticed. Message needs an encode method and a static
// decode.
template <typename Message> Message roundTrip(const Message &message)
{
    return Message::decode(json::parse(message.encode().dump()));
}

// One parameter with a value and one output parameter without, so that both states cross. Each
// call builds an equal set, which lets the tests compare against a fresh one.
db::Params sampleParams()
{
    db::Params params;
    params.createParam(db::FieldType::Date, "PDTFEC_PROC").setValue(Variant(rtl::DateTime(45352)));
    params.createParam(db::FieldType::Integer, "PFILAS", db::ParamDirection::Output);
    return params;
}

TEST(WireMessages, EveryMessageCrossesTheTextFormAsItself)
{
    const wire::ServerInfo info = roundTrip(wire::ServerInfo{"lurien-appserver", "1.2.3", 1});
    EXPECT_EQ(info.name, "lurien-appserver");
    EXPECT_EQ(info.version, "1.2.3");
    EXPECT_EQ(info.protocol, 1);

    const wire::HostLoginRequest login = roundTrip(wire::HostLoginRequest{"DEMOC", "clave ñ"});
    EXPECT_EQ(login.user, "DEMOC");
    EXPECT_EQ(login.password, "clave ñ");

    // The time is in UTC and has no fraction of a second, in keeping with the text form checked
    // further down, "2024-03-17T20:15:00Z".
    const QDateTime expires(QDate(2024, 3, 17), QTime(20, 15), Qt::UTC);
    const wire::HostSession session = roundTrip(wire::HostSession{"s3cr3t", "DEMOC", expires});
    EXPECT_EQ(session.session, "s3cr3t");
    EXPECT_EQ(session.user, "DEMOC");
    EXPECT_EQ(session.expiresAt, expires);

    // The empty program id has to come back as an empty text beside the filled members.
    const wire::ConnectRequest connect =
        roundTrip(wire::ConnectRequest{"{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}", "", "f41e"});
    EXPECT_EQ(connect.classId, "{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}");
    EXPECT_EQ(connect.programId, "");
    EXPECT_EQ(connect.publicKeyToken, "f41e");

    const wire::ConnectAnswer connected =
        roundTrip(wire::ConnectAnswer{"tok", "ZOrvalt.ZOrvaltDmr", "{CFDF}"});
    EXPECT_EQ(connected.connection, "tok");
    EXPECT_EQ(connected.programId, "ZOrvalt.ZOrvaltDmr");
    EXPECT_EQ(connected.classId, "{CFDF}");

    // A narrow integer, a text and an empty variant: the arguments must keep their order, and the
    // empty one must keep its place in the list.
    const wire::CallRequest call =
        roundTrip(wire::CallRequest{"EjecutarSQL", {Variant(qint16(7)), Variant("x"), Variant()}});
    EXPECT_EQ(call.name, "EjecutarSQL");
    ASSERT_EQ(call.args.size(), 3);
    // The type is asked for by itself, as the point is that 7 returns as a SmallInt and not just
    // as some number equal to 7.
    EXPECT_EQ(call.args[0].type(), rtl::VarType::SmallInt);
    EXPECT_TRUE(call.args[1] == Variant("x"));
    EXPECT_TRUE(call.args[2].isEmpty());

    const wire::CallAnswer answer =
        roundTrip(wire::CallAnswer{Variant(1), {Variant(true)}, "sesion"});
    EXPECT_TRUE(answer.result == Variant(1));
    ASSERT_EQ(answer.args.size(), 1);
    EXPECT_TRUE(answer.args[0] == Variant(true));
    EXPECT_EQ(answer.session, "sesion");

    // The inner braces fill the request (provider, command, parameters); the format is a member of
    // the message around it.
    const wire::ProviderCallRequest fetch = roundTrip(wire::ProviderCallRequest{
        {"DtsOrvalt", "SELECT 1", sampleParams()}, QLatin1String(wire::compactFormat)});
    EXPECT_EQ(fetch.request.providerName, "DtsOrvalt");
    EXPECT_EQ(fetch.request.commandText, "SELECT 1");
    EXPECT_EQ(fetch.request.params, sampleParams());
    EXPECT_EQ(fetch.format, wire::compactFormat);

    // ExecuteResult is converted by free functions instead of encode and decode, so roundTrip
    // cannot take it and the trip through text is written out.
    const db::ExecuteResult executed = wire::executeResultFromJson(
        json::parse(wire::toJson(db::ExecuteResult{3, sampleParams()}).dump()));
    EXPECT_EQ(executed.rowsAffected, 3);
    EXPECT_EQ(executed.params, sampleParams());

    db::DataPacket delta(db::FieldDefs{dbtest::def("COD", db::FieldType::Integer)});
    delta.setValue(delta.appendRow(), 0, Variant(42));
    // The request holds the delta as text: of() writes the packet into it and deltaPacket() reads
    // it back, so the row passes through two text forms, its own and the JSON around it.
    const wire::ApplyRequest apply = roundTrip(wire::ApplyRequest::of("DtsPGnNotas", delta, 3));
    EXPECT_EQ(apply.provider, "DtsPGnNotas");
    EXPECT_EQ(apply.maxErrors, 3);
    const db::DataPacket back = apply.deltaPacket();
    // Stops here if the row is lost, since the next line reads row 0.
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_TRUE(back.value(0, 0) == Variant(42));
}

// The names and shapes the other end reads: a message that spells a member
// otherwise is no longer understood.
TEST(WireMessages, BodiesCarryTheProtocolsMemberNames)
{
    // A variant is written as its type number "t" and its value "v"; a text has type 8.
    const json str = {{"t", 8}, {"v", "x"}};
    // A parameter that was never given a value is written with type 0 and without a "v" member.
    // The parameter built below must encode to exactly this.
    const json params = json::parse(R"([{"name":"PFILAS","type":"Integer",
        "direction":"Output","value":{"t":0}}])");
    db::Params output;
    output.createParam(db::FieldType::Integer, "PFILAS", db::ParamDirection::Output);
    // The expected bodies are brace lists that the json type turns into objects, since each entry
    // is a pair starting with a text; lists need json::array to be told apart. Objects compare
    // without regard to member order. An empty session or format is left out of the body, while an
    // empty publicKeyToken or commandText is still written as "".
    const struct {
        const char *label;
        json encoded;
        json expected;
    } cases[] = {
        {"server",
         wire::ServerInfo{"lurien-appserver", "1.0.0", 1}.encode(),
         {{"name", "lurien-appserver"}, {"version", "1.0.0"}, {"protocol", 1}}},
        {"host login",
         wire::HostLoginRequest{"DEMOC", "p"}.encode(),
         {{"user", "DEMOC"}, {"password", "p"}}},
        {"host session",
         wire::HostSession{"s", "DEMOC", QDateTime(QDate(2024, 3, 17), QTime(20, 15), Qt::UTC)}
             .encode(),
         {{"hostSession", "s"}, {"user", "DEMOC"}, {"expiresAt", "2024-03-17T20:15:00Z"}}},
        {"connect",
         wire::ConnectRequest{"{C}", "Z.D", ""}.encode(),
         {{"classId", "{C}"}, {"programId", "Z.D"}, {"publicKeyToken", ""}}},
        {"connected",
         wire::ConnectAnswer{"tok", "Z.D", "{C}"}.encode(),
         {{"connection", "tok"}, {"programId", "Z.D"}, {"classId", "{C}"}}},
        {"call",
         wire::CallRequest{"Eco", {Variant("x")}}.encode(),
         {{"name", "Eco"}, {"args", json::array({str})}}},
        {"call answer",
         wire::CallAnswer{Variant("x"), {}, ""}.encode(),
         {{"result", str}, {"args", json::array()}}},
        {"call answer with session",
         wire::CallAnswer{Variant("x"), {}, "s"}.encode(),
         {{"result", str}, {"args", json::array()}, {"session", "s"}}},
        {"execute",
         wire::ProviderCallRequest{{"P", "", output}, ""}.encode(),
         {{"provider", "P"}, {"commandText", ""}, {"params", params}}},
        {"fetch",
         wire::ProviderCallRequest{{"P", "", {}}, "compact"}.encode(),
         {{"provider", "P"},
          {"commandText", ""},
          {"params", json::array()},
          {"format", "compact"}}},
        {"executed",
         wire::toJson(db::ExecuteResult{2, output}),
         {{"rowsAffected", 2}, {"params", params}}},
        {"apply",
         wire::ApplyRequest{"P", "<DATAPACKET/>", -1}.encode(),
         {{"provider", "P"}, {"delta", "<DATAPACKET/>"}, {"maxErrors", -1}}},
    };
    // The comparison is exact in both directions, so an added member fails just as a missing or
    // renamed one does. A new member in a message needs its entry in the table above.
    for (const auto &c : cases)
        EXPECT_EQ(c.encoded, c.expected) << c.label << ": " << c.encoded.dump();
}

TEST(WireMessages, LeftOutMembersTakeTheirDefaults)
{
    // A call without arguments may leave the list out altogether.
    const wire::CallRequest call = wire::CallRequest::decode(json::parse(R"({"name":"Eco"})"));
    EXPECT_TRUE(call.args.isEmpty());

    // An absent result reads as an empty variant and an absent session as an empty text, which is
    // also what the encoder leaves out.
    const wire::CallAnswer answer = wire::CallAnswer::decode(json::parse(R"({"args":[]})"));
    EXPECT_TRUE(answer.result.isEmpty());
    EXPECT_TRUE(answer.session.isEmpty());

    // For the optional members an explicit null means the same as absence, so both bodies must
    // decode alike.
    for (const char *text : {R"({"provider":"P"})", R"({"provider":"P","params":null,
                             "commandText":null,"format":null})"}) {
        const wire::ProviderCallRequest fetch =
            wire::ProviderCallRequest::decode(json::parse(text));
        EXPECT_EQ(fetch.request.providerName, "P") << text;
        EXPECT_TRUE(fetch.request.commandText.isEmpty()) << text;
        EXPECT_EQ(fetch.request.params.count(), 0) << text;
        EXPECT_TRUE(fetch.format.isEmpty()) << text;
    }

    // With no maxErrors the limit becomes -1, the same value a sender may also write out.
    EXPECT_EQ(wire::ApplyRequest::decode(json::parse(R"({"provider":"P","delta":""})")).maxErrors,
              -1);
    // Only the password may be missing here; a login without a user is refused in the table below.
    EXPECT_EQ(wire::HostLoginRequest::decode(json::parse(R"({"user":"U"})")).password, "");
    // Even an object with no members is a valid result. The row count then reads -1 and not 0, as
    // 0 would claim that no row was affected.
    const db::ExecuteResult executed = wire::executeResultFromJson(json::object());
    EXPECT_EQ(executed.rowsAffected, -1); // the engine could not tell
    EXPECT_EQ(executed.params.count(), 0);
}

using Decode = std::function<void(const json &)>;

// Wraps the static decode of a message type in one common signature, so that a single table can
// hold decoders of different messages. The decoded message is dropped, as only the refusal
// matters.
template <typename Message> Decode decoder()
{
    return [](const json &body) { Message::decode(body); };
}

// Gives the free function for execute results the same signature, so its cases fit in the same
// table.
const Decode executed = [](const json &body) { wire::executeResultFromJson(body); };

TEST(WireMessages, MissingAndIllTypedMembersAreRefusedWithTheProtocolsMessage)
{
    // Each entry names a decoder, a body it must refuse and a piece of the message it must give.
    // The bodies are all well-formed JSON, so the refusal comes from the decoder and not from the
    // parser. Numbers are not converted on the way: both "1" and 1.5 are refused as maxErrors. A
    // bad element inside args is reported with the message for malformed values, not with one
    // about the list.
    const struct {
        const char *label;
        Decode decode;
        const char *body;
        const char *message;
    } cases[] = {
        {"no object", decoder<wire::CallRequest>(), "[]", "se esperaba un objeto"},
        {"no object", decoder<wire::CallAnswer>(), "[]", "se esperaba un objeto"},
        {"no object", decoder<wire::ApplyRequest>(), "\"x\"", "se esperaba un objeto"},
        {"no name", decoder<wire::CallRequest>(), R"({"args":[]})", "falta \"name\""},
        {"name a number", decoder<wire::CallRequest>(), R"({"name":1})",
         "\"name\" debe ser un texto"},
        {"args an object", decoder<wire::CallRequest>(), R"({"name":"Eco","args":{}})",
         "\"args\" debe ser una lista"},
        {"args a bad value", decoder<wire::CallRequest>(), R"({"name":"Eco","args":[{"t":999}]})",
         "mal formado"},
        {"answer args a number", decoder<wire::CallAnswer>(), R"({"args":3})",
         "\"args\" debe ser una lista"},
        {"answer session a number", decoder<wire::CallAnswer>(), R"({"args":[],"session":1})",
         "\"session\" debe ser un texto"},
        {"no provider", decoder<wire::ProviderCallRequest>(), R"({"commandText":"x"})",
         "falta \"provider\""},
        {"command a list", decoder<wire::ProviderCallRequest>(),
         R"({"provider":"P","commandText":[]})", "\"commandText\" debe ser un texto"},
        {"params an object", decoder<wire::ProviderCallRequest>(),
         R"({"provider":"P","params":{}})", "Los parámetros deben ser una lista"},
        {"format a number", decoder<wire::ProviderCallRequest>(), R"({"provider":"P","format":1})",
         "\"format\" debe ser un texto"},
        {"no delta", decoder<wire::ApplyRequest>(), R"({"provider":"P"})", "falta \"delta\""},
        {"max errors a text", decoder<wire::ApplyRequest>(),
         R"({"provider":"P","delta":"","maxErrors":"1"})", "\"maxErrors\" debe ser un entero"},
        {"max errors a fraction", decoder<wire::ApplyRequest>(),
         R"({"provider":"P","delta":"","maxErrors":1.5})", "\"maxErrors\" debe ser un entero"},
        {"rows a text", executed, R"({"rowsAffected":"2"})", "\"rowsAffected\" debe ser un entero"},
        {"params a text", executed, R"({"rowsAffected":2,"params":"x"})",
         "Los parámetros deben ser una lista"},
        {"no user", decoder<wire::HostLoginRequest>(), R"({"password":"p"})", "falta \"user\""},
        {"no expiry", decoder<wire::HostSession>(), R"({"hostSession":"s","user":"U"})",
         "falta \"expiresAt\""},
        {"no connection", decoder<wire::ConnectAnswer>(), R"({"programId":"Z"})",
         "falta \"connection\""},
        {"class a number", decoder<wire::ConnectRequest>(), R"({"classId":5})",
         "\"classId\" debe ser un texto"},
    };
    // One failing case does not stop the others, and the label and the body tell which one it was.
    for (const auto &c : cases) {
        try {
            c.decode(json::parse(c.body));
            ADD_FAILURE() << c.label << ": " << c.body << " was taken";
        } catch (const wire::FormatError &error) {
            // The expected piece holds accented letters in UTF-8 and is converted before the
            // search. Looking for a part leaves the rest of the message free to change.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
                << c.label << ": " << error.message().toStdString();
        }
    }
}

TEST(WireMessages, ADeltaThatIsNoPacketIsRefusedWhenRead)
{
    // The text is kept as it came; only reading it refuses it.
    const wire::ApplyRequest apply =
        wire::ApplyRequest::decode(json::parse(R"({"provider":"P","delta":"<DATAPACKET"})"));
    EXPECT_EQ(apply.delta, "<DATAPACKET");
    try {
        // The packet is parsed here, on demand, so whoever calls this must be ready for a
        // FormatError even though the request itself decoded well.
        apply.deltaPacket();
        ADD_FAILURE() << "a broken delta was read";
    } catch (const wire::FormatError &error) {
        // Only the start of the message is fixed; the detail that follows it is left open.
        EXPECT_TRUE(error.message().startsWith("Delta mal formado: "))
            << error.message().toStdString();
    }
}

} // namespace
