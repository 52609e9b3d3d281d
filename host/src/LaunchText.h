#pragma once
// The launch text the menu leaves in the suite's launch library
// ("ZOpParams.dll") for the program it is about to start; the program takes
// it when it opens its session. Without the library nothing is left.

#include <QString>

namespace host
{

void leaveLaunchText(const QString &text);

} // namespace host
