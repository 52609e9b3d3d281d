#pragma once
// The password of --password-stdin: the first line of standard input. From a
// terminal it is asked for without echo.

#include <QString>

namespace exportcli
{

// RunnerError (ExitRefused) when standard input ends before any line.
QString readPassword();

} // namespace exportcli
