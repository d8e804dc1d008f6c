#include "data/PasswordHash.h"

#include "data/TextEncoder.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray pw = password.toUtf8();
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

namespace PasswordHash {

QString make(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(u'$');
}

bool isHash(const QString& stored)
{
    return stored.startsWith(Scheme + u'$') && stored.count(u'$') == 3;
}

QString closed()
{
    // No iterations: check() refuses such a hash before deriving anything.
    return Scheme + QStringLiteral("$0$$");
}

Check check(const QString& typed, const QString& stored)
{
    if (!isHash(stored)) {
        // A value of an older database: the password in the program's encoded form. It
        // matches once; the caller then stores a hash in its place. An empty stored value
        // is a password that was never set and matches nothing.
        if (stored.isEmpty())
            return Check::Wrong;
        return sameBytes(EncodeText(typed).toLatin1(), stored.toLatin1()) ? Check::OkNeedsRehash
                                                                          : Check::Wrong;
    }
    const QStringList parts = stored.split(u'$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return Check::Wrong;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(typed, salt, iterations), expected) ? Check::Ok : Check::Wrong;
}

} // namespace PasswordHash
