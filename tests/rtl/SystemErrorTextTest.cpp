// The operating system's reasons in Spanish, from an error number and from a
// failed Qt file, whatever the machine's language.
#include "rtl/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

TEST(SystemErrorText, TheUsualReasonsAreSpanish)
{
    // The texts are fixed, so a result that followed the machine's locale would fail here.
    const struct {
        int code;
        const char *text;
    } kCases[] = {
        {ENOENT, "No existe el archivo o el directorio"},
        {EACCES, "Permiso denegado"},
        {EISDIR, "Es un directorio"},
        {ENOTDIR, "No es un directorio"},
        {ENOSPC, "No queda espacio en el dispositivo"},
        {EROFS, "Sistema de archivos de solo lectura"},
        {EEXIST, "El archivo ya existe"},
        {EDQUOT, "Cuota de disco excedida"},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(rtl::systemErrorText(c.code).toStdString(), c.text) << c.code;
    // A reason the suite does not word keeps the system's own text.
    EXPECT_EQ(rtl::systemErrorText(ECHILD), QString::fromLocal8Bit(std::strerror(ECHILD)));
}

TEST(SystemErrorText, AFailedQtFileGivesItsReasonInSpanish)
{
    // The folder and its contents are removed when the object goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile readOnly(folder.filePath(QStringLiteral("solo-lectura.txt")));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // The file had to be created while still writable; with only the owner's read bit left,
    // opening it for writing is denied.
    readOnly.setPermissions(QFileDevice::ReadOwner);

    // A missing parent folder and a missing file share one system reason. The directory row opens
    // for writing, because that is what the system refuses with "is a directory".
    const struct {
        QString path;
        QIODevice::OpenMode mode;
        const char *reason;
    } kCases[] = {
        {folder.filePath(QStringLiteral("no-existe/x.txt")), QIODevice::WriteOnly,
         "No existe el archivo o el directorio"},
        {folder.filePath(QStringLiteral("no-existe.txt")), QIODevice::ReadOnly,
         "No existe el archivo o el directorio"},
        {folder.path(), QIODevice::WriteOnly, "Es un directorio"},
        {readOnly.fileName(), QIODevice::WriteOnly, "Permiso denegado"},
    };
    for (const auto &c : kCases) {
        if (c.path == readOnly.fileName() && ::geteuid() == 0)
            continue; // the superuser writes read-only files
        // A new QFile for each row keeps an earlier row's error from being taken for this one.
        QFile file(c.path);
        // Stops here if the open succeeds, since there would then be no failure to describe.
        ASSERT_FALSE(file.open(c.mode)) << c.path.toStdString();
        EXPECT_EQ(rtl::fileErrorText(file).toStdString(), c.reason) << c.path.toStdString();
    }
}

} // namespace
