/*
 * Turns raw fuzzer bytes into Qt text and lines, and gives the targets one scratch folder and one
 * Qt application per process.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz
{

void propertyBroken(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Empty input still gives one empty line, so count() is at least 1; "a\n" gives two.
Lines::Lines(const std::uint8_t *data, std::size_t size) : m_lines(text(data, size).split(u'\n')) {}

QString scratchFolder()
{
    // Created by the first call; its destructor deletes the folder.
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/lurien-fuzz-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/lurien-fuzz-XXXXXX"));
    return folder.path();
}

void ensureApplication(bool gui)
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to these, so they must outlive the application.
    static int argc = 1;
    static char name[] = "lurien-fuzz";
    static char *argv[] = {name, nullptr};
    if (gui) {
        // Must precede the constructor, which loads the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

} // namespace fuzz
