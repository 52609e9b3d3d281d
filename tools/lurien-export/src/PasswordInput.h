#pragma once
// The password of --password-stdin: the first line of standard input. From a
// terminal it is asked for without echo. Or that of --password-file: the
// first line of a file that only its owner may read.

#include <QString>

namespace exportcli
{

// RunnerError (ExitRefused) when standard input ends before any line.
QString readPassword();
// RunnerError (ExitRefused) when the file cannot be read, is no regular
// file, grants its group or others any access, or holds no line.
QString readPasswordFile(const QString &path);

} // namespace exportcli
