#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A connection password in its stored form: enciphered and Base64-encoded, with the check value of the key
// it was enciphered with. Kept apart from typed passwords so that a typed password is never taken for a
// stored one.
class StoredPassword
{
public:
    StoredPassword() = default;
    // `keyCheck` is empty for passwords stored before check values were kept.
    explicit StoredPassword(QString text, QString keyCheck = {})
        : m_text(std::move(text))
        , m_keyCheck(std::move(keyCheck))
    {
    }

    const QString &text() const { return m_text; }
    const QString &keyCheck() const { return m_keyCheck; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const StoredPassword &, const StoredPassword &) = default;

private:
    QString m_text;
    QString m_keyCheck;
};

// Enciphers a typed password (UTF-8) with the installation's password key: AES-128 in cipher-block chaining
// behind a random first block, the last block carrying the length. Each call gives a different text.
StoredPassword CodePassw(const QString &password);

// The typed password back, or nullopt when the stored text cannot be read under the installation's key:
// enciphered with another key (the key file was lost or replaced) or damaged. An unreadable password must
// never be sent or enciphered again as if it were the password.
std::optional<QString> DecodePassw(const StoredPassword &stored);

// The same with an explicit 16-byte key.
StoredPassword CodePassw(const QString &password, const QByteArray &key);
std::optional<QString> DecodePassw(const StoredPassword &stored, const QByteArray &key);

// The key's check value: hexadecimal text of the first 8 bytes of the key's encryption of a zero block.
// It tells which key a stored password needs without revealing the key.
QString PasswordKeyCheck(const QByteArray &key);
