#include "core/crypto/PasswordCipher.h"

#include "core/crypto/PasswordKey.h"
#include "core/errors/Error.h"

#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

namespace {

constexpr int BlockSize = 16;

// AES-128 in cipher-block chaining from a zero chaining value, without padding: the first block of the data
// plays the part of the random initial block.
QByteArray chain(const QByteArray &data, const QByteArray &key, bool encrypt)
{
    if (key.size() != BlockSize)
        throw Error(QStringLiteral("The password key must be %1 bytes long.").arg(BlockSize));
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    const unsigned char zeroChainingValue[BlockSize] = {};
    QByteArray out(data.size() + BlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    const bool ok = context
                    && EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                                         reinterpret_cast<const unsigned char *>(key.constData()), zeroChainingValue,
                                         encrypt ? 1 : 0) == 1
                    && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
                    && EVP_CipherUpdate(context.get(), outBytes, &written,
                                        reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) == 1
                    && EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) == 1;
    if (!ok)
        throw Error(QStringLiteral("The password cipher failed."));
    out.truncate(written + finalWritten);
    return out;
}

std::optional<QString> decoded(const QString &stored, const QByteArray &key)
{
    const auto base64 = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        return std::nullopt;
    QByteArray cipherText = *base64;
    cipherText.truncate(cipherText.size() / BlockSize * BlockSize);
    if (cipherText.size() < 2 * BlockSize)
        return std::nullopt;

    const QByteArray plain = chain(cipherText, key, false).mid(BlockSize);
    const QByteArray lastBlock = plain.right(BlockSize);
    const int remainder = static_cast<unsigned char>(lastBlock[BlockSize - 1]);
    if (remainder >= BlockSize)
        return std::nullopt;
    // A genuine last block is zero-filled after its bytes; anything else is not ours.
    for (int i = remainder; i < BlockSize - 1; ++i)
        if (lastBlock[i] != '\0')
            return std::nullopt;

    const QByteArray password = plain.left(plain.size() - BlockSize) + lastBlock.left(remainder);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(password);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

StoredPassword CodePassw(const QString &password, const QByteArray &key)
{
    const QByteArray bytes = password.toUtf8();
    const qsizetype remainder = bytes.size() % BlockSize;

    QByteArray initialBlock(BlockSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(initialBlock.data()), BlockSize) != 1)
        throw Error(QStringLiteral("No random data for the password cipher."));
    QByteArray lastBlock(BlockSize, '\0');
    lastBlock.replace(0, remainder, bytes.right(remainder));
    lastBlock[BlockSize - 1] = char(remainder);

    const QByteArray cipherText = chain(initialBlock + bytes.left(bytes.size() - remainder) + lastBlock, key, true);
    return StoredPassword(QString::fromLatin1(cipherText.toBase64()), PasswordKeyCheck(key));
}

std::optional<QString> DecodePassw(const StoredPassword &stored, const QByteArray &key)
{
    if (!stored.keyCheck().isEmpty() && stored.keyCheck() != PasswordKeyCheck(key))
        return std::nullopt;
    return decoded(stored.text(), key);
}

QString PasswordKeyCheck(const QByteArray &key)
{
    return QString::fromLatin1(chain(QByteArray(BlockSize, '\0'), key, true).left(8).toHex());
}

StoredPassword CodePassw(const QString &password) { return CodePassw(password, PasswordKeys::get().PasswordKey()); }

std::optional<QString> DecodePassw(const StoredPassword &stored)
{
    return DecodePassw(stored, PasswordKeys::get().PasswordKey());
}
