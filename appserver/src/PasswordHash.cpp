/*
 * Derives a slow, salted hash from a password and checks a password against a stored one. The
 * stored text carries its own iteration count and salt, so verifyPassword can repeat the
 * derivation even after the default count has changed.
 */
#include "PasswordHash.h"

#include "Secrets.h"

#include "rtl/Exception.h"

#include <QStringList>

#include <openssl/evp.h>

namespace appserver
{

namespace
{

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

// The same password, salt and count give the same 32 bytes, which verification relies on.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(hashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), hashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw rtl::OSError(QStringLiteral("No se pudo calcular el resumen de la contraseña"));
    return out;
}

} // namespace

QString hashPassword(const QString &password, int iterations)
{
    // A new salt each time, so equal passwords get different texts.
    const QByteArray salt = secrets::randomBytes(saltBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    // Base64 has no "$", so a well-formed text splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count comes from the stored text; the limit bounds the work it can ask for.
    if (!ok || iterations < 1 || iterations > 100000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != hashBytes)
        return false;
    return secrets::equalConstantTime(derive(password, salt, iterations), expected);
}

} // namespace appserver
