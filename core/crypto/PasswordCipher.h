#pragma once

#include <QByteArray>
#include <QString>

// A connection password in its stored form: enciphered and Base64-encoded. Kept apart from typed passwords so
// that a typed password is never taken for a stored one.
class StoredPassword
{
public:
    StoredPassword() = default;
    explicit StoredPassword(QString text)
        : m_text(std::move(text))
    {
    }

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const StoredPassword &, const StoredPassword &) = default;

private:
    QString m_text;
};

// Enciphers a typed password (UTF-8) with the installation's password key: AES-128 in cipher-block chaining
// behind a random first block, the last block carrying the length. Each call gives a different text.
StoredPassword CodePassw(const QString &password);

// The typed password back. Text that is not a stored password under this key (damaged, or a password kept in
// clear by an older file) comes back unchanged.
QString DecodePassw(const StoredPassword &stored);

// The same with an explicit 16-byte key.
StoredPassword CodePassw(const QString &password, const QByteArray &key);
QString DecodePassw(const StoredPassword &stored, const QByteArray &key);
