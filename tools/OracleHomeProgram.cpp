#include "tools/OracleHomeProgram.h"

#include "core/services/OracleHomeServices.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

QString OracleHomeProgram(const QString &name)
{
    const QString chosen = Preferences().text(QStringLiteral("CBOracleHome"));
    for (const OracleHomeInfo &home : InstalledOracleHomes::get().installedHomes()) {
        if (home.name.compare(chosen, Qt::CaseInsensitive) != 0)
            continue;
        const QFileInfo program(QDir(home.path).filePath(QStringLiteral("bin/") + name));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return name;
}
