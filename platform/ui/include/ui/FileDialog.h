#pragma once
// The open and save file dialogs, one function each; a ui::MessageScript
// answers them in tests.

#include "ui/UiExport.h"

#include <QString>

namespace ui
{

enum class FileDialogMode { Open, Save };

struct FileDialogOptions {
    QString title;
    // The file name the dialog starts with; a folder in it is the start folder.
    QString fileName;
    // The start folder when fileName names none.
    QString initialDir;
    // Extension added to a name typed without one ("txt", no dot).
    QString defaultExt;
    // Pairs of description and pattern separated by "|", as the suite writes
    // them: "Texto|*.txt|Todos los Archivos|*.*". Patterns may be separated by
    // ";". A pair written pattern first ("*.txt|Texto") is read the same way.
    QString filter;
    // 1-based index of the pair selected at first.
    int filterIndex = 1;
};

// The chosen file, or an empty text when the user cancelled.
LURIEN_UI_EXPORT QString openFileDialog(const FileDialogOptions &options);
LURIEN_UI_EXPORT QString saveFileDialog(const FileDialogOptions &options);

// The filter in Qt's form ("Texto (*.txt);;Todos los Archivos (*.*)").
LURIEN_UI_EXPORT QString qtFileFilter(const QString &suiteFilter);

} // namespace ui
