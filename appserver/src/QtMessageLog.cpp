/*
 * Routes Qt's messages into the server's log, prefixing the category when it is not the default
 * one and mapping Qt's five message types onto three log levels.
 */
#include "QtMessageLog.h"

#include "ServerLog.h"

#include <QtGlobal>

namespace appserver::log
{

namespace
{

void toServerLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A category other than Qt's default says where the message comes from.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const QString text = category.isEmpty() || category == QLatin1String("default")
                             ? message
                             : category + QLatin1String(": ") + message;
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        info(text);
        break;
    case QtWarningMsg:
        warning(text);
        break;
    case QtCriticalMsg:
    // Only logged here: after a fatal message Qt itself aborts the process once the handler
    // returns.
    case QtFatalMsg:
        error(text);
        break;
    }
}

} // namespace

void installQtMessageLog()
{
    qInstallMessageHandler(toServerLog);
}

} // namespace appserver::log
