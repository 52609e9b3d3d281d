/*
 * Prepares, locks and moves the hidden file that takes a target's place. The order is of(),
 * openHidden(), writing and closing by the caller, then moveIntoPlace() or discard(). The last
 * three work on the hidden name, so they are only for a replacement where of() has set one.
 */
#include "ReplacementFile.h"

#include "FileError.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl
{

namespace
{

// Inode numbers are unique only within one device, so both must agree.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

ReplacementFile ReplacementFile::of(const QString &path)
{
    ReplacementFile file{path, QString()};
    const QFileInfo info(path);
    // A link that leads nowhere has no canonical path; the target is then the link itself.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        file.target = info.canonicalFilePath();
    struct stat status;
    // A failed stat, as for a target that does not exist yet, goes on to get a hidden name.
    if (::stat(QFile::encodeName(file.target).constData(), &status) == 0 &&
        !S_ISREG(status.st_mode))
        return file;
    const QFileInfo target(file.target);
    // "/data/app.ini" gets "/data/.app.ini.part". It must share the folder because rename() cannot
    // cross file systems.
    file.hidden =
        target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    return file;
}

int ReplacementFile::openHidden(const QString &shownPath) const
{
    const QByteArray hiddenName = QFile::encodeName(hidden);
    // A writer that finishes between our open and our lock has moved the
    // file we opened into place: that one is not ours to empty, so open anew.
    for (int attempt = 0;; ++attempt) {
        // Opened without O_TRUNC: until the lock is held, the content may belong to another
        // writer. The file is emptied further down.
        const int fd = ::open(hiddenName.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            raiseFileError(errno, cannotCreateHiddenFile(hidden, shownPath));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            throw InOutError(cannotCreateFile(shownPath) +
                                 QStringLiteral(": otro proceso lo está escribiendo"),
                             EBUSY);
        }
        struct stat opened, named;
        if (::fstat(fd, &opened) != 0 || ::stat(hiddenName.constData(), &named) != 0 ||
            !sameFile(opened, named)) {
            ::close(fd);
            if (attempt < 8)
                continue;
            raiseFileError(EBUSY, cannotCreateFile(shownPath));
        }
        struct stat current;
        if (::stat(QFile::encodeName(target).constData(), &current) == 0)
            ::fchmod(fd, current.st_mode & 07777);
        if (::ftruncate(fd, 0) != 0) {
            // Saved first because close() may change errno.
            const int error = errno;
            ::close(fd);
            raiseFileError(error, cannotCreateHiddenFile(hidden, shownPath));
        }
        return fd;
    }
}

int ReplacementFile::moveIntoPlace() const
{
    const QByteArray from = QFile::encodeName(hidden);
    const QByteArray to = QFile::encodeName(target);
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

void ReplacementFile::discard() const
{
    ::unlink(QFile::encodeName(hidden).constData());
}

} // namespace rtl
