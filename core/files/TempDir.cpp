/*
 * Provides a folder of the program's own inside the system's shared temporary folder. GetTempDir
 * repeats the whole check on each call and returns the path only when it has passed; each failure
 * throws.
 */
#include "core/files/TempDir.h"

#include "core/errors/Error.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void failTempDir(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Cannot use the temporary folder \"%1\": %2").arg(path, reason));
}

// Checks the folder with lstat so that a link planted under the shared temporary folder is never followed.
void ensurePrivateFolder(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Creates without looking first, so nothing can slip in between a look and the creation; an
    // existing name is judged below.
    if (::mkdir(nativePath.constData(), S_IRWXU) != 0 && errno != EEXIST)
        failTempDir(path, QString::fromLocal8Bit(std::strerror(errno)));

    struct stat info {};
    if (::lstat(nativePath.constData(), &info) != 0)
        failTempDir(path, QString::fromLocal8Bit(std::strerror(errno)));
    // lstat describes a link itself, so a link to a folder is refused here.
    if (!S_ISDIR(info.st_mode))
        failTempDir(path, QStringLiteral("it is not a folder"));
    if (info.st_uid != ::geteuid())
        failTempDir(path, QStringLiteral("it belongs to another user"));
    // Reached for our own folder only; one found with mode 0755 is set to 0700.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(nativePath.constData(), S_IRWXU) != 0)
        failTempDir(path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString GetTempDir()
{
    const QString path = QDir::tempPath() + QStringLiteral("/tesmora-") + QString::number(::geteuid());
    ensurePrivateFolder(path);
    return path + QLatin1Char('/');
}
