#pragma once

#include <QString>

namespace sarvek {

// Passwords are kept as Argon2id hashes (libsodium's self-describing text form).
QString hashPassword(const QString &password);
// True exactly when `password` is the one `stored` was made from.
bool verifyPassword(const QString &password, const QString &stored);
// True when `stored` is a hash made by hashPassword() (and not a password kept as typed).
bool isPasswordHash(const QString &stored);

} // namespace sarvek
