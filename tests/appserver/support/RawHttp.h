#pragma once
// HTTP by hand against the test server, for what the remote connection
// never sends: raw sockets, requests built as text, and a session token
// obtained as a client does it.

#include "RemoteSession.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace testserver
{

// A plain TCP connection to the server, with a receive time-out; from
// another loopback address ("127.0.0.2") when `from` is given, so that a
// test can play a second peer.
class RawSocket
{
public:
    explicit RawSocket(int port, int timeoutMilliseconds = 5000, const char *from = nullptr)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0)
                return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawSocket() { ::close(m_fd); }
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;

    bool connected() const { return m_connected; }
    void send(const std::string &text)
    {
        (void)::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // Every byte, unless the peer stops taking them (closed, or nothing
    // taken within the time-out): false then.
    bool sendAll(const std::string &text)
    {
        std::size_t offset = 0;
        while (offset < text.size()) {
            const ssize_t sent =
                ::send(m_fd, text.data() + offset, text.size() - offset, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            offset += std::size_t(sent);
        }
        return true;
    }
    // What arrives until the peer closes, the time-out passes or `enough` bytes came.
    std::string receive(size_t enough = 1 << 20)
    {
        std::string text;
        char buffer[4096];
        while (text.size() < enough) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
            if (text.find("\r\n\r\n") != std::string::npos && enough == (1 << 20))
                break; // the head of an answer is enough unless asked for more
        }
        return text;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// The metrics text, read until the server closes (it is not JSON).
inline std::string metricsText(int port)
{
    RawSocket client(port, 10000);
    client.send("GET /v1/metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::string text;
    for (std::string more; !(more = client.receive(1 << 30)).empty();)
        text += more;
    return text;
}

inline std::string post(const std::string &path, const std::string &body,
                        const std::string &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline int statusOf(const std::string &answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : -1;
}

struct Answer {
    int status = -1;
    nlohmann::json body;
};

// One request on a connection of its own; the whole answer.
inline Answer roundTrip(int port, const std::string &request)
{
    RawSocket client(port, 20000);
    client.send(request);
    std::string text = client.receive();
    const size_t headEnd = text.find("\r\n\r\n");
    Answer answer{statusOf(text), {}};
    if (headEnd == std::string::npos)
        return answer;
    const size_t lengthAt = text.find("Content-Length: ");
    const size_t length =
        lengthAt == std::string::npos ? 0 : size_t(std::stoull(text.substr(lengthAt + 16)));
    while (text.size() < headEnd + 4 + length) {
        const std::string more = client.receive(headEnd + 4 + length - text.size());
        if (more.empty())
            break;
        text += more;
    }
    answer.body = nlohmann::json::parse(text.substr(headEnd + 4), nullptr, false);
    return answer;
}

inline std::string text(const std::string &value)
{
    return nlohmann::json{{"t", 8}, {"v", value}}.dump();
}

// A session token obtained as the client does, by hand.
inline std::string sessionToken(ServerProcess &server)
{
    const Answer connected =
        roundTrip(server.port(), post("/v1/connect", "{\"programId\":\"ZOrvalt.ZOrvaltDmr\"}"));
    const std::string connection = connected.body.value("connection", "");
    const std::string request =
        "{\"t\":8192,\"v\":[" + text(hostSession(server, "DEMOC").toStdString()) + "," +
        text("DEMOC") + "," + text("") + "," + text("C") + ",{\"t\":3,\"v\":1}," + text("ZOrvalt") +
        "," + text("127.0.0.1") + "," + text("DCOM") + "]}";
    const Answer login =
        roundTrip(server.port(), post("/v1/call",
                                      "{\"name\":\"ProgramLogin\",\"args\":[" + request +
                                          ",{\"t\":0}," + text("") + "]}",
                                      "Authorization: Bearer " + connection + "\r\n"));
    return login.body.value("session", "");
}

} // namespace testserver
