/*
 * Locates the user's script file and its built-in Qt resource, and seeds the first from the
 * second. An existing user file is left untouched, so edits survive repeated calls.
 */
#include "tools/dbascripts/DbaScriptsFiles.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString GetDBAScriptsFile()
{
    // No separator is added here, so the settings folder must already end in one.
    return GetProgramSettingsDir() + QStringLiteral("Templates/DBAScripts.xml");
}

QString GetDBAScriptsOriginFile()
{
    return QStringLiteral(":/templates/DBAScripts.xml");
}

DbaScriptsFiles DbaScriptsFiles::standard()
{
    return {GetDBAScriptsFile(), GetDBAScriptsOriginFile()};
}

void DbaScriptsFiles::copyOriginWhenMissing() const
{
    if (QFileInfo::exists(user) || !QFileInfo::exists(origin))
        return;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(user).absolutePath()))
        throw Error(QStringLiteral("Cannot create the folder of \"%1\"").arg(user));
    // Written rather than copied: a copy would keep the shipped file's read-only mode.
    QFile source(origin);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(origin, source.errorString()));
    WriteFileWhole(user, source.readAll());
}
