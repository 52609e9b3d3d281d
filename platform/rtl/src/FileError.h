#pragma once
// The input-output errors of the text files, with the system's text.
// Internal to the run-time library.

#include <QString>

namespace rtl
{

// The system's text for errorCode.
QString systemErrorText(int errorCode);

// InOutError whose message is the system's text for errorCode, after context
// when one is given.
[[noreturn]] void raiseFileError(int errorCode, const QString &context = QString());

} // namespace rtl
