#pragma once
// The input-output errors of the text files, with the system's reason in
// Spanish. Internal to the run-time library.

#include "rtl/SystemErrorText.h"

#include <QString>

namespace rtl
{

// The beginnings of the messages of a file that cannot be created or opened.
QString cannotCreateFile(const QString &path);
QString cannotOpenFile(const QString &path);
// The same for the hidden file written in place of `target` until it is whole.
QString cannotCreateHiddenFile(const QString &hidden, const QString &target);

// InOutError whose message is the reason for errorCode, after context and a
// colon when a context is given.
[[noreturn]] void raiseFileError(int errorCode, const QString &context = QString());

} // namespace rtl
