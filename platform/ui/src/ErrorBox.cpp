/*
 * Recognizes errors that are to stay silent and shows the others in a message box.
 */
#include "ErrorBox.h"

#include "ui/Guard.h"
#include "ui/MessageBox.h"

#include "rtl/Exception.h"

#include <QtGlobal>

namespace ui::detail
{

bool isSilentError(const std::exception &error)
{
    return dynamic_cast<const rtl::Abort *>(&error) != nullptr;
}

void showErrorBox(const std::exception &error, const QString &caption) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failure to show the box
    // is only logged.
    try {
        messageBox(exceptionMessage(error), MessageKind::Error, MessageButton::Ok, caption);
    } catch (const std::exception &boxError) {
        qWarning("ui: an error could not be shown (%s): %s", boxError.what(), error.what());
    } catch (...) {
        qWarning("ui: an error could not be shown: %s", error.what());
    }
}

} // namespace ui::detail
