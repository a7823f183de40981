/*
 * Hands files, folders and web addresses to the desktop. ShellOpen goes through ShellTargetUrl,
 * while OpenDirectoryAndLocateFile first tries the file manager over D-Bus and falls back to
 * opening the folder.
 */
#include "core/desktop/DesktopShell.h"

#include "core/errors/Error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

} // namespace

QUrl ShellTargetUrl(const QString &target)
{
    // At least two characters must precede the colon, so "https:" is a scheme while "C:\a.sql"
    // stays a local path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return QUrl(target);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool ShellOpen(const QString &target)
{
    return QDesktopServices::openUrl(ShellTargetUrl(target));
}

bool OpenFolderAndSelectFile(const QString &FileName)
{
    const QFileInfo item(FileName);
    if (!item.exists())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList {QUrl::fromLocalFile(item.absoluteFilePath()).toString()} << QString();
    // Blocks the calling thread for up to 5000 ms; an error or a timeout comes back as a message
    // of another type, which yields false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void OpenDirectoryAndLocateFile(const QString &APath)
{
    const QFileInfo item(APath);
    // Cuts the text after the last slash: "/a/b.sql" gives "/a", but "/a/b/" gives "/a/b".
    const QString folder = item.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Directory %1 not found").arg(folder));
    const QString shown = item.exists() ? item.absoluteFilePath() : folder;
    if (!OpenFolderAndSelectFile(shown))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool GetPathFromDialog(QString &Path)
{
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Выберите папку"), Path);
    if (chosen.isEmpty()) {
        Path.clear();
        return false;
    }
    // The root folder already ends with a slash and must not get a second one.
    Path = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
    return true;
}
