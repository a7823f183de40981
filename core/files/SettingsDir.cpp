/*
 * Picks the folder for the program's own files: the executable's when the marker file lies there,
 * else one per user. settingsDirFor applies this rule to its arguments and creates nothing.
 * GetProgramSettingsDir applies it to the running process and, in the per-user case, creates the
 * folder too.
 */
#include "core/files/SettingsDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kPortableMarker = QStringLiteral("portable.ini");

QString withSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

bool isPortableDir(const QString &exeDir)
{
    return QFileInfo::exists(withSlash(exeDir) + kPortableMarker);
}

// A blank XDG value counts as unset: with home "/home/u" the result is "/home/u/.config/Tesmora/".
QString perUserDir(const QString &xdgConfigHome, const QString &home)
{
    const QString base = xdgConfigHome.trimmed().isEmpty() ? withSlash(home.trimmed()) + QStringLiteral(".config")
                                                            : xdgConfigHome.trimmed();
    return withSlash(base) + QStringLiteral("Tesmora/");
}

QString executableDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

bool IsPortableApplication()
{
    return isPortableDir(executableDir());
}

QString settingsDirFor(const QString &exeDir, const QString &xdgConfigHome, const QString &home)
{
    if (isPortableDir(exeDir))
        return withSlash(exeDir);
    return perUserDir(xdgConfigHome, home);
}

QString GetProgramSettingsDir_USERPROFILE()
{
    // Kept for the life of the process, so a later change of the environment has no effect.
    static QString userSettingsDir;
    if (userSettingsDir.isEmpty()) {
        userSettingsDir = perUserDir(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
        // Owner-only from the start: it holds stored connections and the password key. A failure to create
        // it is not reported here: the first write into it fails instead.
        if (!QFileInfo::exists(userSettingsDir)) {
            // The parents come first because mkdir makes one level. cleanPath drops the final
            // slash; with it, path() would name the folder itself and mkpath would create it
            // without the owner-only mode.
            QDir().mkpath(QFileInfo(QDir::cleanPath(userSettingsDir)).path());
            QDir().mkdir(userSettingsDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    return userSettingsDir;
}

QString GetProgramSettingsDir()
{
    if (IsPortableApplication())
        return withSlash(executableDir());
    return GetProgramSettingsDir_USERPROFILE();
}

bool FolderTakesFiles(const QString &folder)
{
    // The probe file is removed again when the object goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-check-XXXXXX")));
    return probe.open();
}
