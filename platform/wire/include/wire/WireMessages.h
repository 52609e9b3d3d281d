#pragma once
// The bodies of the protocol's requests and answers (appserver/PROTOCOL.md,
// Requests), one small struct per call with its encoding to JSON and its
// decoding from it. The remote connection and the server's handlers both go
// through these, so that each member's name is written once.
//
// decode() raises FormatError for a body that is no object, a required member
// that is missing, or a member of the wrong JSON kind; members that may be
// left out take the defaults below.

#include "wire/WireExport.h"

#include "db/AppServer.h"
#include "db/DataPacket.h"
#include "db/Params.h"

#include "rtl/Variant.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QList>
#include <QString>

namespace wire
{

// GET /v1/server.
struct LURIEN_WIRE_EXPORT ServerInfo {
    QString name;
    QString version;
    int protocol = 0;

    nlohmann::json encode() const;
    static ServerInfo decode(const nlohmann::json &body);
};

// POST /v1/host/login.
struct LURIEN_WIRE_EXPORT HostLoginRequest {
    QString user;
    QString password; // may be left out: ""

    nlohmann::json encode() const;
    static HostLoginRequest decode(const nlohmann::json &body);
};

// Its answer: the host session the module later sends with its ProgramLogin.
struct LURIEN_WIRE_EXPORT HostSession {
    QString session; // random, bound to the user; a secret: never log it
    QString user;
    QDateTime expiresAt; // UTC; invalid when the text is no ISO 8601 time

    nlohmann::json encode() const;
    static HostSession decode(const nlohmann::json &body);
};

// POST /v1/connect: either identifier may be "", the token too.
struct LURIEN_WIRE_EXPORT ConnectRequest {
    QString classId;
    QString programId;
    QString publicKeyToken;

    nlohmann::json encode() const;
    static ConnectRequest decode(const nlohmann::json &body);
};

struct LURIEN_WIRE_EXPORT ConnectAnswer {
    QString connection; // the token that allows the login
    QString programId;
    QString classId;

    nlohmann::json encode() const;
    static ConnectAnswer decode(const nlohmann::json &body);
};

// POST /v1/call: a late-bound operation and its arguments, by position.
struct LURIEN_WIRE_EXPORT CallRequest {
    QString name;
    QList<rtl::Variant> args; // "args" may be left out: none

    nlohmann::json encode() const;
    static CallRequest decode(const nlohmann::json &body);
};

// Its answer: the result and every argument as the operation left it.
struct LURIEN_WIRE_EXPORT CallAnswer {
    rtl::Variant result; // left out: Empty
    QList<rtl::Variant> args;
    QString session; // "" unless the call began a session

    nlohmann::json encode() const;
    static CallAnswer decode(const nlohmann::json &body);
};

// POST /v1/provider/fetch and /v1/provider/execute: the provider, its
// statement (empty: the provider's own) and the parameters; a fetch may ask
// for the form of its answer (compactFormat, or "" for the XML text).
struct LURIEN_WIRE_EXPORT ProviderCallRequest {
    db::ProviderRequest request;
    QString format;

    nlohmann::json encode() const;
    static ProviderCallRequest decode(const nlohmann::json &body);
};

// The answer of an execute: the rows the statement changed and the
// parameters as they came back.
LURIEN_WIRE_EXPORT nlohmann::json toJson(const db::ExecuteResult &result);
LURIEN_WIRE_EXPORT db::ExecuteResult executeResultFromJson(const nlohmann::json &body);

// POST /v1/provider/apply; the answer is the ApplyResult (WireApplyResult.h).
struct LURIEN_WIRE_EXPORT ApplyRequest {
    QString provider;
    QString delta; // the delta packet's XML text
    int maxErrors = -1;

    // The request that sends `packet`.
    static ApplyRequest of(const QString &provider, const db::DataPacket &packet, int maxErrors);
    // The delta read back; FormatError for a text that is no data packet.
    db::DataPacket deltaPacket() const;

    nlohmann::json encode() const;
    static ApplyRequest decode(const nlohmann::json &body);
};

} // namespace wire
