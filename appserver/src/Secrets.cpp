/*
 * Wraps OpenSSL's random generator, SHA-256 and constant-time comparison for Qt's types. A
 * generator or digest that fails throws rtl::OSError, so a caller gets complete data or none.
 */
#include "Secrets.h"

#include "rtl/Exception.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace appserver::secrets
{

QByteArray randomBytes(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(data.data()), bytes) != 1)
        throw rtl::OSError(QStringLiteral("No se pudieron generar datos aleatorios"));
    return data;
}

QString newToken()
{
    // 32 bytes make 44 base64 characters, the last a "="; without it the token has 43.
    return QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sha256Hex(const QString &text)
{
    const QByteArray data = text.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr) !=
        1)
        throw rtl::OSError(QStringLiteral("No se pudo calcular el resumen SHA-256"));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp reads the same number of bytes from both buffers, so only inputs of equal size
    // may reach it.
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace appserver::secrets
