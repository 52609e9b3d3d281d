#pragma once
// A file written beside the one it replaces: a hidden ".<name>.part" in the
// same folder, moved over the target when it is complete, so that the
// target holds either what it held before or the whole new file, even when
// the writer is killed. Internal to the run-time library.

#include <QString>

namespace rtl
{

struct ReplacementFile {
    QString target; // the file to replace, symbolic links followed
    QString hidden; // where the new file is written; empty: write the target itself

    // The replacement of `path`. Something that is no regular file (a
    // device such as /dev/null, a pipe) cannot be replaced: it is written
    // directly.
    static ReplacementFile of(const QString &path);

    // Opens the hidden file empty for writing, with the permissions of the
    // target when there is one. It stays locked while open: a second writer
    // of the same target is refused, and a file left by a killed writer is
    // taken over. Raises InOutError naming `shownPath` (and the hidden file
    // when that is what could not be created).
    int openHidden(const QString &shownPath) const;
    // Moves the closed hidden file over the target; the system's error
    // number, or 0.
    int moveIntoPlace() const;
    // Removes the hidden file (a replacement given up).
    void discard() const;
};

} // namespace rtl
