#pragma once
// The plain error box shared by the application object and the guard.

#include <QString>

#include <exception>

namespace ui::detail
{

// The silent error ends an operation without telling the user.
bool isSilentError(const std::exception &error);
// Shows the error's message in an error box; never throws.
void showErrorBox(const std::exception &error, const QString &caption) noexcept;

} // namespace ui::detail
