#pragma once

#include "core/services/ServiceSlot.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

// The 16-byte key that stored connection passwords are enciphered with.
class PasswordKeySource
{
public:
    virtual ~PasswordKeySource() = default;

    // Throws Error when the key cannot be read or made.
    virtual QByteArray PasswordKey() = 0;
};

// The installation's own key: made once from a cryptographic random source and kept as hexadecimal text in a
// file that only its owner can read (a key file others can read is tightened, with a warning). A damaged key
// file is reported, never replaced, so that passwords stored with it are not lost.
class InstallationPasswordKey : public PasswordKeySource
{
public:
    static constexpr int KeySize = 16;

    // The key file in the settings folder.
    InstallationPasswordKey();
    explicit InstallationPasswordKey(QString keyFilePath);

    QByteArray PasswordKey() override;

private:
    QByteArray readKey() const;
    void tightenPermissions() const;
    QByteArray createKey() const;

    QString m_path;
    QMutex m_mutex;
    QByteArray m_key;
};

using PasswordKeys = ServiceSlot<PasswordKeySource, InstallationPasswordKey>;
