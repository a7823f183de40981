/*
 * Turns a password into a text of four fields joined by '$' and checks a password against such a
 * text. Both ways of making one end in storedHash(), which draws a fresh salt; matches() reads the
 * scheme, factor and salt back and derives the key again with them. No state is kept between
 * calls.
 */
#include "platform/oracle/emulator/catalog/PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr QLatin1StringView Scheme("PBKDF2-SHA256");
// An older file's unsalted hash wrapped by the slow one.
constexpr QLatin1StringView WrappedScheme("PBKDF2-SHA256-UNSALTED");
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
// The iteration count stored in a file is bounded, so that a damaged file cannot stall a logon.
constexpr int MaximumWorkFactor = 10000000;

QByteArray derivedKey(const QByteArray &secret, const QByteArray &salt, int workFactor)
{
    QByteArray key(KeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), workFactor, EVP_sha256(), KeyBytes, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};
    return key;
}

QString storedHash(QLatin1StringView scheme, const QByteArray &secret, int workFactor)
{
    QByteArray salt(SaltBytes, '\0');
    // Fills the salt as four 32-bit numbers, so SaltBytes has to stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / int(sizeof(quint32)));
    return QStringList{scheme, QString::number(workFactor), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derivedKey(secret, salt, workFactor).toBase64())}
        .join(u'$');
}

QByteArray unsaltedHash(const QString &user, const QString &password)
{
    return QCryptographicHash::hash((user.toUpper() + u':' + password).toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

namespace PasswordHash {

QString make(const QString &password, int workFactor)
{
    return storedHash(Scheme, password.toUtf8(), workFactor);
}

QString wrapUnsalted(const QString &unsaltedHex, int workFactor)
{
    return storedHash(WrappedScheme, unsaltedHex.toLatin1(), workFactor);
}

int workFactorOf(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || (parts.at(0) != Scheme && parts.at(0) != WrappedScheme))
        return 0;
    // Text that is not a number gives 0 from toInt(), which the lower bound turns away too.
    const int workFactor = parts.at(1).toInt();
    return workFactor >= MinimumWorkFactor && workFactor <= MaximumWorkFactor ? workFactor : 0;
}

bool matches(const QString &stored, const QString &user, const QString &password)
{
    const int workFactor = workFactorOf(stored);
    if (workFactor == 0)
        return false;
    const QStringList parts = stored.split(u'$');
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A wrapped hash took the hexadecimal digits of the older hash as its secret, so the same
    // lowercase digits are made first: user scott with password tiger hashes "SCOTT:tiger".
    const QByteArray secret = parts.at(0) == WrappedScheme ? unsaltedHash(user, password) : password.toUtf8();
    const QByteArray key = derivedKey(secret, salt, workFactor);
    // The sizes must agree before CRYPTO_memcmp() reads both buffers; its time does not depend on
    // where they differ. A failed derivation gives an empty key, which matches nothing.
    return !key.isEmpty() && key.size() == expected.size() && CRYPTO_memcmp(key.constData(), expected.constData(), size_t(key.size())) == 0;
}

} // namespace PasswordHash
