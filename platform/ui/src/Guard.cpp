/*
 * Turns caught exceptions into something the user sees. The application object found for the
 * context handles the error if there is one; otherwise an error box shows it, unless the error is
 * a silent one.
 */
#include "ui/Guard.h"

#include "ErrorBox.h"
#include "ui/Application.h"

#include "rtl/Exception.h"

namespace ui
{

QString exceptionMessage(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const rtl::Exception *>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

void handleException(const QObject *context, const std::exception &error) noexcept
{
    if (Application *app = Application::forObject(context)) {
        app->handleException(error);
        return;
    }
    if (!detail::isSilentError(error))
        detail::showErrorBox(error, QString());
}

void handleUnknownException(const QObject *context) noexcept
{
    try {
        // Building this exception allocates and may itself throw, which must not escape a noexcept
        // function.
        handleException(context, rtl::Exception(QStringLiteral("Error desconocido")));
    } catch (...) {
        qWarning("ui: an unknown error could not be shown");
    }
}

} // namespace ui
