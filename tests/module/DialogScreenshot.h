#pragma once
// Saves a picture of a dialog under the build folder's screenshots/, for a
// person to look at, and finds the texts of a dialog that do not fit.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

inline bool SaveDialogScreenshot(QWidget &pDialog, const QString &pStFile)
{
    const QString lStFolder =
        QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/..")))
            .filePath(QStringLiteral("screenshots"));
    return QDir().mkpath(lStFolder) && pDialog.grab().save(QDir(lStFolder).filePath(pStFile));
}

// The names of the labels and buttons of pDialog (shown or on a hidden page)
// whose one-line text is wider than the control (the text is clipped), as
// "name:text".
inline QStringList ClippedTexts(const QWidget &pDialog)
{
    QStringList lNames;
    for (const QLabel *lLabel : pDialog.findChildren<QLabel *>()) {
        if (!lLabel->wordWrap() && !lLabel->text().isEmpty() &&
            lLabel->sizeHint().width() > lLabel->width())
            lNames << lLabel->objectName() + QLatin1Char(':') + lLabel->text();
    }
    for (const QAbstractButton *lButton : pDialog.findChildren<QAbstractButton *>()) {
        if (!lButton->text().isEmpty() && lButton->sizeHint().width() > lButton->width())
            lNames << lButton->objectName() + QLatin1Char(':') + lButton->text();
    }
    return lNames;
}
