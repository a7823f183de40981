#include "core/crypto/PasswordKey.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/rand.h>

namespace {

const QString keyFileName = QStringLiteral("password.key");

} // namespace

InstallationPasswordKey::InstallationPasswordKey()
    : InstallationPasswordKey(GetProgramSettingsDir() + keyFileName)
{
}

InstallationPasswordKey::InstallationPasswordKey(QString keyFilePath)
    : m_path(std::move(keyFilePath))
{
}

QByteArray InstallationPasswordKey::PasswordKey()
{
    const QMutexLocker lock(&m_mutex);
    if (m_key.isEmpty())
        m_key = QFile::exists(m_path) ? readKey() : createKey();
    return m_key;
}

QByteArray InstallationPasswordKey::readKey() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the password key file \"%1\": %2").arg(m_path, file.errorString()));
    const QByteArray hex = file.read(4 * KeySize).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    if (key.size() != KeySize || key.toHex() != hex.toLower())
        throw Error(QStringLiteral("The password key file \"%1\" is damaged.").arg(m_path));
    return key;
}

QByteArray InstallationPasswordKey::createKey() const
{
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        throw Error(QStringLiteral("No random data for a new password key."));
    QSaveFile file(m_path);
    // Owner-only before the key is written, so that it is never readable by others.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                         && file.write(key.toHex() + '\n') == 2 * KeySize + 1 && file.commit();
    if (!written)
        throw Error(QStringLiteral("Cannot write the password key file \"%1\": %2").arg(m_path, file.errorString()));
    return key;
}
