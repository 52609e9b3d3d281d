/*
 * Opens a file with the program the desktop associates with it, and centers windows on the primary
 * screen. While a message script is active it receives the path and nothing is launched.
 */
#include "ui/Desktop.h"

#include "ui/MessageScript.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace ui
{

bool openWithDesktop(const QString &path)
{
    if (MessageScript *script = MessageScript::active())
        return script->takeDesktop(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void centerOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace ui
