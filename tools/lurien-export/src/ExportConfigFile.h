#pragma once
// The settings file of a scheduled export (/etc/lurien/export-NAME.conf):
// section [export] with one key per command-line option, named as the option
// without its dashes:
//   [export]
//   server = contab1:8211,contab2:8211
//   user = OPER1
//   company = 1
//   date-rule = first-of-previous-month
//   out-dir = /var/lib/lurien-export/mensual
//   password-file = /etc/lurien/export-mensual.password
//   require-balance = true
// Options on the command line override the file's.

#include <QStringList>

namespace exportcli
{

// The arguments with `--config FILE` replaced by the file's settings, as
// options, before the others; those the command line gives too are left
// out. RunnerError (ExitRefused) when the file cannot be read or holds a key
// that is no option of the file.
QStringList withConfigFile(const QStringList &arguments);

} // namespace exportcli
