#pragma once
// Saves a picture of a dialog under the build folder's screenshots/, for a
// person to look at.

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

inline bool SaveDialogScreenshot(QWidget &pDialog, const QString &pStFile)
{
    const QString lStFolder =
        QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/..")))
            .filePath(QStringLiteral("screenshots"));
    return QDir().mkpath(lStFolder) && pDialog.grab().save(QDir(lStFolder).filePath(pStFile));
}
