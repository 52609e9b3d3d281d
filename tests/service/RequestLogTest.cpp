// One log line per request, with nothing secret in it.
#include "RemoteSession.h"
#include "ServiceClient.h"
#include "TestDatabases.h"

#include "wire/WireVariant.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRegularExpression>

using namespace testserver;
using nlohmann::json;

namespace
{

// Any answer other than a 200 throws, which ends the test at the first failed step. A JSON reply
// comes back parsed, and any other body comes back as a JSON string holding the raw text.
json post(httplib::Client &client, const std::string &path, const json &body,
          const std::string &bearer = {})
{
    httplib::Headers headers;
    if (!bearer.empty())
        headers.emplace("Authorization", "Bearer " + bearer);
    const auto answer = client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200)
        throw std::runtime_error(path + " failed");
    // Matching only the start also accepts a header with a suffix such as "; charset=utf-8".
    // Parsing a body that is not JSON would throw, so such a body is wrapped instead.
    return answer->get_header_value("Content-Type").starts_with("application/json")
               ? json::parse(answer->body)
               : json(answer->body);
}

TEST(RequestLog, OneLinePerRequestWithItsFactsAndNoSecret)
{
    ServerProcess server(suitedb::Dialect::Sqlite, "request_log_sqlite");
    server.start();
    httplib::Client client("127.0.0.1", server.port());

    // The host login, connect and ProgramLogin as a client sends them, so
    // that the test knows the session token the server handed out.
    const json host = post(client, "/v1/host/login",
                           {{"user", "DEMOC"}, {"password", demoPassword.toStdString()}});
    const std::string hostSession = host.at("hostSession");
    const std::string connection =
        post(client, "/v1/connect", {{"classId", dcomClassId.toStdString()}, {"programId", ""}})
            .at("connection");
    // The bearer here is the connection token, while the host session travels inside the login
    // request. The session this call returns is the bearer of the fetch below.
    const json login =
        post(client, "/v1/call",
             {{"name", "ProgramLogin"},
              {"args",
               {wire::toJson(loginRequest(QString::fromStdString(hostSession), "DEMOC", 1)),
                wire::toJson(rtl::Variant()), wire::toJson(rtl::Variant(QString()))}}},
             connection);
    ASSERT_TRUE(login.contains("session")) << login.dump();
    const std::string session = login.at("session");
    post(client, "/v1/provider/fetch",
         {{"provider", "DtsGnEmpre"}, {"commandText", "SELECT COD_EMPR FROM GN_EMPRE"}}, session);

    const QString log = QString::fromUtf8(server.log());
    // Each value was really used in the requests above, so finding one in the log means that the
    // server wrote it there.
    for (const std::string &secret : {demoPassword.toStdString(), hostSession, connection, session})
        EXPECT_FALSE(log.contains(QString::fromStdString(secret))) << secret;

    // MultilineOption lets ^ and $ match at every line of the log. The groups are user, operation,
    // status, bytes and rows, in that order.
    static const QRegularExpression requestLine(
        QStringLiteral(
            "^\\S+ lurien-appserver info: petición peer=127\\.0\\.0\\.1 user=\"([^\"]*)\" "
            "operation=\"([^\"]*)\" status=(\\d+) duration_ms=\\d+\\.\\d{3} "
            "bytes=(\\d+) rows=(\\d+)$"),
        QRegularExpression::MultilineOption);
    QStringList seen;
    for (auto it = requestLine.globalMatch(log); it.hasNext();) {
        const auto match = it.next();
        seen << QStringLiteral("%1|%2|%3")
                    .arg(match.captured(1), match.captured(2), match.captured(3));
        EXPECT_GT(match.captured(4).toLongLong(), 0) << match.captured(0).toStdString();
        // Only the fetch has to report rows, while every matched line must report more than zero
        // bytes.
        if (match.captured(2) == QLatin1String("fetch DtsGnEmpre")) {
            EXPECT_GT(match.captured(5).toInt(), 0);
        }
    }
    // Comparing whole lists fixes the number and order of the lines as well as their content, so a
    // repeated or extra request line fails too. The user is expected to be empty for connect and
    // ProgramLogin.
    EXPECT_EQ(seen, (QStringList{"DEMOC|host/login|200", "|connect|200", "|call ProgramLogin|200",
                                 "DEMOC|fetch DtsGnEmpre|200"}));
}

} // namespace
