/*
 * Builds the signature from a single stat call, which follows links; when the call fails the
 * result is no file.
 */
#include "core/files/FileSignature.h"

#include <QFile>
#include <sys/stat.h>

FileSignature FileSignature::of(const QString &fileName)
{
    struct stat info{};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_size)};
}
