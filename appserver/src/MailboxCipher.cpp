/*
 * Turns a mailbox password into text that can be stored, and back. A key file is decoded into the
 * object's key; encrypt packs nonce, ciphertext and tag into one base64 text, and decrypt cuts the
 * three apart again by their fixed lengths. Both go through startGcm, which feeds in the
 * normalized user code, so both ways must derive it alike. A failure to encrypt throws, while a
 * value that does not open yields nothing.
 */
#include "MailboxCipher.h"

#include "Secrets.h"

#include "rtl/Exception.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace appserver
{

namespace
{

const QByteArray prefix = QByteArrayLiteral("gcm1:");
constexpr int keyBytes = 32;
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw rtl::OutOfMemory(QStringLiteral("No se pudo crear el contexto de cifrado"));
    return context;
}

// The user a value belongs to, as the table keeps it.
QByteArray boundUser(const QString &userCode)
{
    // "ana " and "ANA" give the same bytes. A change here would make the values already stored
    // impossible to open.
    return userCode.trimmed().toUpper().toUtf8();
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *writable(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// AES-256-GCM with the key, the nonce and the associated data, for either way.
bool startGcm(EVP_CIPHER_CTX *context, bool encrypt, const QByteArray &key, const QByteArray &nonce,
              const QByteArray &aad)
{
    int length = 0;
    // The order matters: the cipher is chosen without a key first, so that the nonce length is set
    // before key and nonce are loaded. The null output buffer tells OpenSSL that the user code is
    // associated data, authenticated but not encrypted.
    return EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) == 1 &&
           EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1 &&
           EVP_CipherInit_ex(context, nullptr, nullptr, bytes(key), bytes(nonce), encrypt) == 1 &&
           EVP_CipherUpdate(context, nullptr, &length, bytes(aad), int(aad.size())) == 1;
}

} // namespace

MailboxCipher MailboxCipher::fromKeyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::InOutError(QStringLiteral("No se puede leer el archivo de clave %1: %2")
                                  .arg(path, file.errorString()));
    // The final newline that createKeyFile writes is trimmed; 64 digits decode to the 32 bytes
    // checked next.
    const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
    if (key.size() != keyBytes)
        throw rtl::InOutError(
            QStringLiteral(
                "El archivo de clave %1 no contiene una clave de 64 dígitos hexadecimales")
                .arg(path));
    return MailboxCipher(key);
}

void MailboxCipher::createKeyFile(const QString &path)
{
    QFile file(path);
    if (file.exists())
        throw rtl::InOutError(QStringLiteral("El archivo de clave %1 ya existe").arg(path));
    // NewOnly makes the open fail if the file appeared after the check above, so an existing key
    // is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw rtl::InOutError(QStringLiteral("No se puede crear el archivo de clave %1: %2")
                                  .arg(path, file.errorString()));
    // Narrowed while the file is still empty, before the key goes into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = secrets::randomBytes(keyBytes).toHex() + '\n';
    // The flush brings out an error on buffered data here, where it can still be reported.
    if (file.write(text) != text.size() || !file.flush())
        throw rtl::InOutError(QStringLiteral("No se puede escribir el archivo de clave %1: %2")
                                  .arg(path, file.errorString()));
}

QString MailboxCipher::encrypt(const QString &password, const QString &userCode) const
{
    if (!hasKey())
        throw rtl::DatabaseError(
            QStringLiteral("El servidor no tiene clave de cifrado (--key-file): "
                           "no puede guardar contraseñas de correo"));
    const QByteArray nonce = secrets::randomBytes(nonceBytes);
    const QByteArray plain = password.toUtf8();
    // GCM adds no padding, so the ciphertext is exactly as long as the UTF-8 password.
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagBytes, Qt::Uninitialized);
    CipherContext context = newContext();
    int length = 0;
    // The tag exists only after the final step, so it is fetched last.
    const bool ok =
        startGcm(context.get(), true, m_key, nonce, boundUser(userCode)) &&
        EVP_CipherUpdate(context.get(), writable(cipher), &length, bytes(plain),
                         int(plain.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), writable(cipher) + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag.data()) == 1;
    if (!ok)
        throw rtl::OSError(QStringLiteral("No se pudo cifrar la contraseña de correo"));
    // A password of 10 bytes gives 12 + 10 + 16 = 38 bytes, which is 52 base64 characters, or 57
    // with the prefix.
    return QString::fromLatin1(prefix + (nonce + cipher + tag).toBase64());
}

std::optional<QString> MailboxCipher::decrypt(const QString &stored, const QString &userCode) const
{
    const QByteArray text = stored.trimmed().toLatin1();
    if (!hasKey() || !text.startsWith(prefix))
        return std::nullopt;
    const QByteArray data = QByteArray::fromBase64(text.mid(prefix.size()));
    // 28 bytes is the shortest valid value, that of an empty password; the check also keeps the
    // lengths below from going negative.
    if (data.size() < nonceBytes + tagBytes)
        return std::nullopt;
    const QByteArray nonce = data.left(nonceBytes);
    const QByteArray cipher = data.mid(nonceBytes, data.size() - nonceBytes - tagBytes);
    QByteArray tag = data.right(tagBytes);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    CipherContext context = newContext();
    int length = 0;
    // The expected tag must be set before the final step, which compares it. The update has
    // already written plaintext by then, so nothing of it may be used until the whole chain has
    // succeeded.
    const bool ok =
        startGcm(context.get(), false, m_key, nonce, boundUser(userCode)) &&
        EVP_CipherUpdate(context.get(), writable(plain), &length, bytes(cipher),
                         int(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag.data()) == 1 &&
        EVP_CipherFinal_ex(context.get(), writable(plain) + length, &length) == 1;
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace appserver
