#pragma once
// Mailbox passwords at rest: AES-256-GCM with the server's key (a key file of
// 64 hexadecimal digits named by the configuration, never built in), bound to
// the user code they belong to, so that a stored value opens only for its
// own user. Stored form: "gcm1:" + base64(nonce | ciphertext | tag).

#include <QByteArray>
#include <QString>

#include <optional>

namespace appserver
{

class MailboxCipher
{
public:
    MailboxCipher() = default; // without a key: nothing can be stored or read

    // rtl::InOutError when the file cannot be read or holds no key.
    static MailboxCipher fromKeyFile(const QString &path);
    // Writes a new random key readable by its owner only; rtl::InOutError
    // when the file exists or cannot be written.
    static void createKeyFile(const QString &path);

    bool hasKey() const { return !m_key.isEmpty(); }
    // rtl::DatabaseError without a key.
    QString encrypt(const QString &password, const QString &userCode) const;
    // The password when `stored` was encrypted for `userCode` with this key;
    // nothing otherwise (other user, other key, tampered or no key).
    std::optional<QString> decrypt(const QString &stored, const QString &userCode) const;

private:
    explicit MailboxCipher(QByteArray key) : m_key(std::move(key)) {}
    QByteArray m_key;
};

} // namespace appserver
