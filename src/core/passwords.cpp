/*
 * Hashes and checks passwords in libsodium's password-hash string form, initialising the library
 * once per process before either operation.
 */
#include "passwords.h"

#include "dberror.h"

#include <sodium.h>

namespace sarvek {

namespace {
void ensureSodium()
{
    // The static makes sodium_init run once; if it failed, every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("libsodium could not be initialised"));
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits are written into the output string, so verification reads them back
    // from the stored hash.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("out of memory while hashing a password"));
    // The output is NUL-terminated ASCII and is read up to its terminator.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    // An Argon2id or Argon2i prefix tells whether a stored value is in the hash form.
    return stored.startsWith(QLatin1StringView(crypto_pwhash_argon2id_STRPREFIX))
           || stored.startsWith(QLatin1StringView(crypto_pwhash_argon2i_STRPREFIX));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    // An empty text or one that cannot fit in crypto_pwhash_STRBYTES with its terminator is
    // refused before verification.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
           == 0;
}

} // namespace sarvek
