#pragma once
// Salted password hashes: PBKDF2-HMAC-SHA256 through OpenSSL, stored as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

#include <QString>

namespace appserver
{

inline constexpr int passwordIterations = 600000;

QString hashPassword(const QString &password, int iterations = passwordIterations);
// False for a wrong password and for a stored text that is no such hash.
bool verifyPassword(const QString &password, const QString &stored);

} // namespace appserver
