#include "core/crypto/PasswordKey.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <openssl/rand.h>

#include <cerrno>
#include <unistd.h>

namespace {

const QString keyFileName = QStringLiteral("password.key");
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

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
    tightenPermissions();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the password key file \"%1\": %2").arg(m_path, file.errorString()));
    const QByteArray hex = file.read(4 * KeySize).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    if (key.size() != KeySize || key.toHex() != hex.toLower())
        throw Error(QStringLiteral("The password key file \"%1\" is damaged.").arg(m_path));
    return key;
}

void InstallationPasswordKey::tightenPermissions() const
{
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
    if ((QFileInfo(m_path).permissions() & others) == 0)
        return;
    const QString warning = QFile::setPermissions(m_path, ownerOnly)
        ? QStringLiteral("The password key file \"%1\" was readable by other users; it is now readable by its owner "
                         "only. Saved passwords may have been seen: consider changing them.")
        : QStringLiteral("The password key file \"%1\" is readable by other users and its permissions cannot be "
                         "changed. Saved passwords may be seen by them.");
    // A message box belongs to the GUI thread; elsewhere the warning goes to the log.
    if (onGuiThread())
        ShowWarningMsg(warning.arg(m_path));
    else
        qWarning("%s", qPrintable(warning.arg(m_path)));
}

QByteArray InstallationPasswordKey::createKey() const
{
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        throw Error(QStringLiteral("No random data for a new password key."));

    // The key is written whole to a private file first and then linked under its name, which fails when
    // another instance got there first: two instances started together agree on that one's key.
    QTemporaryFile draft(m_path + QStringLiteral(".XXXXXX"));
    const bool written = draft.open() && draft.setPermissions(ownerOnly) && draft.write(key.toHex() + '\n') == 2 * KeySize + 1
                         && draft.flush() && ::fsync(draft.handle()) == 0;
    if (!written)
        throw Error(QStringLiteral("Cannot write the password key file \"%1\": %2").arg(m_path, draft.errorString()));
    if (::link(QFile::encodeName(draft.fileName()).constData(), QFile::encodeName(m_path).constData()) == 0)
        return key;
    if (errno == EEXIST)
        return readKey();
    throw Error(QStringLiteral("Cannot write the password key file \"%1\": %2").arg(m_path, qt_error_string(errno)));
}
