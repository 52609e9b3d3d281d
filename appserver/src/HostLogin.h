#pragma once
// The host login: the menu host and the batch runner prove a user's password
// and receive a host session string, random and expiring, bound to the user.
// The module sends it back as element 0 of its ProgramLogin, where the server
// checks it. Only its SHA-256 hash is stored (SV_SHOST).

#include <QDateTime>
#include <QString>

namespace db
{
class Connection;
}

namespace appserver
{

struct HostSession {
    QString session;
    QString user;
    QDateTime expiresAt; // UTC
};

// Unauthorized "Usuario o contraseña inválidos" for an unknown or inactive
// user, a user without credentials and a wrong password alike.
HostSession hostLogin(db::Connection &connection, const QString &user, const QString &password,
                      int validMinutes);

// The user a host session string was issued to, when it has not lapsed;
// "" otherwise.
QString hostSessionUser(db::Connection &connection, const QString &session);

// Upper-cased and trimmed, as user codes are compared.
QString normalUserCode(const QString &code);

} // namespace appserver
