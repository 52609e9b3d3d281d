/*
 * Runs the open and save dialogs and converts the suite's filter strings to Qt's form. Both public
 * dialog functions go through runFileDialog, which lets an active script answer or else sets up a
 * QFileDialog and runs it modally. A cancelled dialog gives an empty string.
 */
#include "ui/FileDialog.h"

#include "ui/MessageScript.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace ui
{

namespace
{

bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Parts are read in pairs, so "Texto|*.txt;*.doc" becomes "Texto (*.txt *.doc)"; an unpaired last
// part is dropped.
QStringList qtFilterList(const QString &suiteFilter)
{
    const QStringList parts = suiteFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        // Accepts a pair written the other way round: "*.txt|Texto" also gives "Texto (*.txt)".
        if (hasWildcard(description) && !hasWildcard(patterns))
            std::swap(description, patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

QString runFileDialog(FileDialogMode mode, const FileDialogOptions &options)
{
    if (MessageScript *script = MessageScript::active()) {
        // Announces the dialog to the application as execModal would, since this path never
        // reaches it.
        ModalNotice notice(QApplication::activeWindow());
        return script->takeFileDialog(mode, options);
    }

    const QFileInfo start(options.fileName);
    const bool nameHasFolder = options.fileName.contains(QLatin1Char('/'));
    // A folder in the file name wins over initialDir: "/a/b.txt" starts in /a, while "b.txt"
    // starts in initialDir.
    const QString folder = nameHasFolder ? start.absolutePath() : options.initialDir;

    QFileDialog dialog(QApplication::activeWindow(), options.title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suite's save dialogs do not ask before replacing a file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!options.defaultExt.isEmpty())
        dialog.setDefaultSuffix(options.defaultExt);
    const QStringList filters = qtFilterList(options.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects the second filter; 0 or a number past the end
        // selects the first.
        dialog.selectNameFilter(filters.value(options.filterIndex - 1, filters.first()));
    }
    if (!options.fileName.isEmpty())
        dialog.selectFile(start.fileName());

    if (execModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString qtFileFilter(const QString &suiteFilter)
{
    // Qt separates the filters in a single string with two semicolons.
    return qtFilterList(suiteFilter).join(QStringLiteral(";;"));
}

QString openFileDialog(const FileDialogOptions &options)
{
    return runFileDialog(FileDialogMode::Open, options);
}

QString saveFileDialog(const FileDialogOptions &options)
{
    return runFileDialog(FileDialogMode::Save, options);
}

} // namespace ui
