#include "shell/mdichild/ScriptFiles.h"

#include "core/errors/Error.h"
#include "core/files/BookkeepingFiles.h"
#include "core/files/WholeFile.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScriptFileFormat DefaultScriptFileFormat()
{
    const SettingsStore &settings = Preferences();
    ScriptFileFormat format;
    if (settings.boolean(QStringLiteral("RBDefaultEncodingUTF8")))
        format.encoding = ScriptEncoding::Utf8;
    else if (settings.boolean(QStringLiteral("RBDefaultEncodingUnicode")))
        format.encoding = ScriptEncoding::Unicode;
    else if (settings.boolean(QStringLiteral("RBDefaultEncodingSwappedUnicode")))
        format.encoding = ScriptEncoding::SwappedUnicode;
    if (settings.boolean(QStringLiteral("RBEOLFormatWin")))
        format.lineEnds = LineEndFormat::Windows;
    else if (settings.boolean(QStringLiteral("RBEOLFormatMacintosh")))
        format.lineEnds = LineEndFormat::Macintosh;
    else if (settings.boolean(QStringLiteral("RBEOLFormatUnix")))
        format.lineEnds = LineEndFormat::Unix;
    return format;
}

namespace {

QByteArray readFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

} // namespace

ScriptFileText LoadScriptFile(const QString &fileName)
{
    return DecodeScriptFile(readFileBytes(fileName), Preferences().boolean(QStringLiteral("CBEncodingAutodetect")));
}

QString BackupFileName(const QString &fileName)
{
    const SettingsStore &settings = Preferences();
    if (settings.boolean(QStringLiteral("RBBackupFilesDisabled")))
        return {};
    const QFileInfo info(fileName);
    QString folder = info.absolutePath();
    if (settings.boolean(QStringLiteral("RBBackupFilesSaveInRelativePath")))
        folder += u'/' + settings.text(QStringLiteral("EBackupRelativePath"));
    else if (settings.boolean(QStringLiteral("RBBackupFilesSaveInAbsolutePath"))
             && !settings.text(QStringLiteral("EBackupAbsolutePath")).trimmed().isEmpty())
        folder = settings.text(QStringLiteral("EBackupAbsolutePath"));
    const QString suffix = info.suffix();
    const QString name = suffix.isEmpty() ? QString(info.fileName() + QStringLiteral(".~"))
                                          : QString(info.completeBaseName() + QStringLiteral(".~") + suffix);
    return QDir(folder).filePath(name);
}

bool SaveBackupFile(const QString &fileName)
{
    const QString backup = BackupFileName(fileName);
    if (backup.isEmpty() || !QFileInfo::exists(fileName))
        return true;
    // The copy is the program's own: one that fails is said once and does not stop the save it precedes.
    return BookkeepingFiles::write(QStringLiteral("The backup copy of a script"), [&] {
        const QString folder = QFileInfo(backup).absolutePath();
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("Cannot create the backup folder \"%1\".").arg(folder));
        // Written whole beside the old backup and renamed over it: a backup exists at every moment.
        WriteFileWhole(backup, readFileBytes(fileName));
    });
}
