#pragma once
// Random tokens and digests for sessions, salts and keys (OpenSSL).

#include <QByteArray>
#include <QString>

namespace appserver::secrets
{

// `bytes` random bytes from the operating system's generator;
// rtl::OSError when it fails.
QByteArray randomBytes(int bytes);
// A 256-bit random token in base64url without padding.
QString newToken();
// SHA-256 of the UTF-8 text, in lower-case hexadecimal (64 characters).
QString sha256Hex(const QString &text);
// Compares in time that does not depend on where the inputs differ.
bool equalConstantTime(const QByteArray &a, const QByteArray &b);

} // namespace appserver::secrets
