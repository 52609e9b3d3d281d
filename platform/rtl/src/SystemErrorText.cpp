/*
 * Words system errors in Spanish from one table, used in two directions. systemErrorText starts
 * from an error number and looks up its text. fileErrorText has only the message a Qt file object
 * gives, so it compares that with the system's own text for each number in the table. Whatever the
 * table does not cover comes back in the system's or Qt's words.
 */
#include "rtl/SystemErrorText.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <locale.h>

namespace rtl
{

namespace
{

struct SpanishReason {
    int code;
    const char *text;
};

// An entry added here serves both functions. The texts are decoded as UTF-8, so this source must
// stay in that encoding.
const SpanishReason kSpanishReasons[] = {
    {EPERM, "Operación no permitida"},
    {ENOENT, "No existe el archivo o el directorio"},
    {EIO, "Error de entrada/salida"},
    {ENXIO, "No existe el dispositivo o la dirección"},
    {EBADF, "Descriptor de archivo incorrecto"},
    {ENOMEM, "No hay memoria suficiente"},
    {EACCES, "Permiso denegado"},
    {EBUSY, "Dispositivo o recurso ocupado"},
    {EEXIST, "El archivo ya existe"},
    {EXDEV, "Enlace entre dispositivos no válido"},
    {ENODEV, "No existe el dispositivo"},
    {ENOTDIR, "No es un directorio"},
    {EISDIR, "Es un directorio"},
    {EINVAL, "Argumento no válido"},
    {ENFILE, "Demasiados archivos abiertos en el sistema"},
    {EMFILE, "Demasiados archivos abiertos"},
    {ETXTBSY, "Archivo de texto ocupado"},
    {EFBIG, "Archivo demasiado grande"},
    {ENOSPC, "No queda espacio en el dispositivo"},
    {ESPIPE, "Búsqueda no válida"},
    {EROFS, "Sistema de archivos de solo lectura"},
    {EMLINK, "Demasiados enlaces"},
    {EPIPE, "Tubería rota"},
    {EAGAIN, "Recurso no disponible temporalmente"},
    {ENAMETOOLONG, "Nombre de archivo demasiado largo"},
    {ENOTEMPTY, "El directorio no está vacío"},
    {ELOOP, "Demasiados niveles de enlaces simbólicos"},
    {EDQUOT, "Cuota de disco excedida"},
    {ESTALE, "Manejador de archivo NFS obsoleto"},
};

// Null means that the table has no entry, and the caller then falls back on the system's text.
const char *spanishReason(int errorCode)
{
    for (const SpanishReason &reason : kSpanishReasons)
        if (reason.code == errorCode)
            return reason.text;
    return nullptr;
}

// The system's own text for errorCode in the machine's language.
QString localReason(int errorCode)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    return QString::fromLocal8Bit(strerror_r(errorCode, buffer, sizeof buffer));
}

// The system's English text for errorCode, as Qt and the C library write
// it under the C locale.
QString englishReason(int errorCode)
{
    // Made once, on the first call, and kept for the life of the program, since fileErrorText may
    // need it for each entry of the table.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (cLocale == locale_t(nullptr))
        return QString();
    return QString::fromLatin1(strerror_l(errorCode, cLocale));
}

} // namespace

QString systemErrorText(int errorCode)
{
    if (const char *spanish = spanishReason(errorCode))
        return QString::fromUtf8(spanish);
    return localReason(errorCode);
}

QString fileErrorText(const QFileDevice &file)
{
    const QString text = file.errorString();
    // The message may be in English or in the machine's language, so both are tried: "No such file
    // or directory" matches the English text of ENOENT and yields its Spanish one.
    for (const SpanishReason &reason : kSpanishReasons)
        if (text == englishReason(reason.code) || text == localReason(reason.code))
            return QString::fromUtf8(reason.text);
    // Messages that match no listed system error, such as Qt's own, are passed on unchanged.
    return text;
}

} // namespace rtl
