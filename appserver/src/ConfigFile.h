#pragma once
// The server's settings file (/etc/lurien/appserver.conf when installed):
// section [appserver] with one key per command-line option, named as the
// option without its dashes:
//   [appserver]
//   db = postgresql://lurien@db.example:5432/lurien
//   listen = 0.0.0.0:8211
//   tls-cert = /etc/lurien/server.crt
//   trace = true
// Options given on the command line override the file's.

#include <QString>
#include <QStringList>

namespace appserver
{

struct ConfigArguments {
    QStringList global; // options before the command (--db, --key-file, --client-role)
    QStringList serve;  // options of the serve command
};

// The file's settings as command-line options. rtl::InOutError when the file
// cannot be read; rtl::Exception naming the key for a key the server does not
// know.
ConfigArguments readConfigFile(const QString &path);

} // namespace appserver
