#include "ui/Desktop.h"

#include "ui/MessageScript.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ui
{

bool openWithDesktop(const QString &path)
{
    if (MessageScript *script = MessageScript::active())
        return script->takeDesktop(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace ui
