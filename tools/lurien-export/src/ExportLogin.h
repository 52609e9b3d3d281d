#pragma once
// The login of the batch runner, as the menu host and the process form do
// it: the host login with the user's password, the connection to the
// server object, ProgramLogin for the program "ZOrvalt", the verdict of the
// reply, the rights rule of the process and the choice of the company.

#include <QString>

class SDCOMConnection;

namespace exportcli
{

// What the runner keeps of a successful login.
struct ExportSession {
    QString server;
    QString user;
    qint16 company = 0;
    QString hostSession; // the host login's session string: a secret, never shown
    QString engine;      // database engine identifier of the server
    QString empresaTipo; // company digits, user-type letter and rights letters
    qint32 number = 0;   // the server's session number
};

// Logs `user` in on `server` for `company` (0: the user's first) through `connection` (which is
// left connected, with the session). Raises RunnerError (ExitRefused) with
// the refusal or the failure to reach the server.
ExportSession logIn(SDCOMConnection &connection, const QString &server, const QString &user,
                    const QString &password, qint16 company);

// Another connection of the same login (ProgramLogin with the host's session
// string again, and the company), for fetches beside the main connection.
// Raises RunnerError (ExitRefused).
void joinSession(SDCOMConnection &connection, const ExportSession &session);

// The server records the program's exit, as the form does when it closes; a
// failure there changes nothing.
void leaveSession(SDCOMConnection &connection);

} // namespace exportcli
