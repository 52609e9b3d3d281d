#pragma once
// A file system of a few pages (tmpfs) mounted on a fresh folder for one
// test, to see how writers behave when the disk fills. Mounting needs the
// right to (root on the CI machines); without it the test skips.

#include <QString>
#include <QTemporaryDir>

class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem(); // unmounts
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    // Why it is not mounted, for the skip message.
    const QString &failure() const { return m_failure; }
    // A path on it.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_failure;
};
