#pragma once

#include "core/files/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QString readFileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// This process's parameter files still in the temporary folder; other test processes run beside it.
inline QStringList leftParameterFiles()
{
    const QString mine = QStringLiteral("ExpParameters_%1_*").arg(QCoreApplication::applicationPid());
    return QDir(GetTempDir()).entryList({mine}, QDir::Files);
}

// An exp of the test's own: a shell script that records its arguments, its NLS_LANG, the parameter
// file's text and mode, writes the dump named by FILE and exits with the code given.
class StubExp
{
public:
    explicit StubExp(int exitCode = 0, const QString &extra = {})
    {
        const QString body = QStringLiteral(
                                 "#!/bin/sh\n"
                                 "rec='%1'\n"
                                 "printf '%s\\n' \"$@\" > \"$rec/argv\"\n"
                                 "printf '%s' \"${NLS_LANG-<unset>}\" > \"$rec/nls\"\n"
                                 "par=\"${1#PARFILE=}\"\n"
                                 "cat \"$par\" > \"$rec/par\"\n"
                                 "stat -c %a \"$par\" > \"$rec/mode\"\n"
                                 "echo 'Export: Release 11.2.0.4.0'\n"
                                 "dump=$(sed -n 's/^FILE=\"\\(.*\\)\"$/\\1/p' \"$par\")\n"
                                 "[ -n \"$dump\" ] && printf 'dump data' > \"$dump\"\n"
                                 "%2\n"
                                 "echo 'Export terminated'\n"
                                 "exit %3\n")
                                 .arg(m_dir.path(), extra)
                                 .arg(exitCode);
        QFile file(program());
        file.open(QIODevice::WriteOnly);
        file.write(body.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString program() const { return m_dir.filePath(QStringLiteral("exp")); }
    QString record(const char *name) const { return readFileText(m_dir.filePath(QString::fromLatin1(name))); }
    bool ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("argv"))); }

private:
    QTemporaryDir m_dir;
};
