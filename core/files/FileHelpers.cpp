/*
 * Independent helpers that list, create and check files and folders by path. They share no state
 * but differ in how they fail: CreateEmptyFile throws, GetFileSize gives 0, and
 * IsValidPathAndFileName returns false with a text that may be empty.
 */
#include "core/files/FileHelpers.h"

#include "core/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

qint64 GetFileSize(const QString &Path)
{
    const QFileInfo info(Path);
    // A missing file, a folder and an empty file all give 0.
    return info.isFile() ? info.size() : 0;
}

void GetFoldersList(const QString &Path, QStringList &fl, bool FullPath)
{
    const QDir dir(Path);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Names are added to what the list already holds, whereas GetFilesList replaces its list.
    for (const QString &name : names)
        fl.append(FullPath ? dir.filePath(name) : name);
}

void GetFilesList(const QString &Path, const QString &Extension, QStringList &fl)
{
    // "sql" and "*.sql" both become "*.sql"; a bare leading dot is not removed, so ".sql" would
    // become "*..sql".
    const QString mask = Extension.startsWith(QLatin1String("*.")) ? Extension : QStringLiteral("*.") + Extension;
    fl = QDir(Path).entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

void CreateEmptyFile(const QString &FileName)
{
    QFile file(FileName);
    // An existing file of that name is emptied.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, file.errorString()));
}

bool TestFilename(const QString &Filename)
{
    // Both slashes and the colon are refused, so this takes a bare name and not a path.
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    if (Filename.isEmpty())
        return false;
    return std::none_of(Filename.cbegin(), Filename.cend(), [](QChar c) { return forbidden.contains(c); });
}

bool IsValidPathAndFileName(const QString &APathAndFileName, QString &ErrStr)
{
    const QFileInfo info(APathAndFileName);
    // An existing file is accepted at once, without a test that it can be written.
    if (info.isFile())
        return true;

    const QString folder = info.path();
    // The folder test below decides, not the result of this call. Folders made here stay even when
    // a later check fails.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        ErrStr = QStringLiteral("Directory \"%1\" don't exist").arg(folder);
        return false;
    }
    if (!TestFilename(info.fileName())) {
        // The empty text tells the caller that the name itself was refused.
        ErrStr.clear();
        return false;
    }

    QFile probe(APathAndFileName);
    // NewOnly fails if the file has appeared meanwhile, so the probe cannot empty it, and the
    // removal below deletes only what was created here.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        ErrStr = probe.errorString();
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

QString SafeFileName(const QString &text)
{
    static const QString refused = QStringLiteral("\"*/:<>?\\|");
    QString name;
    for (const QChar c : text)
        name += refused.contains(c) || c.category() == QChar::Other_Control ? u'_' : c;
    // Leading dots and blanks go after the replacement: "../a:b" becomes ".._a_b" and then "_a_b".
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
        name.remove(0, 1);
    // Trimming follows the cut, which may leave a blank at the end.
    name = name.left(100).trimmed();
    return name.isEmpty() ? QStringLiteral("script") : name;
}
