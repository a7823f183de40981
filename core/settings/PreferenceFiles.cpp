#include "core/settings/PreferenceFiles.h"

#include "core/files/SettingsDir.h"

#include <QCoreApplication>

namespace {

QString &preferencesFileOverride()
{
    static QString fileName;
    return fileName;
}

} // namespace

void SetPreferencesFileOverride(const QString &fileName)
{
    preferencesFileOverride() = fileName;
}

QString GetPreferencesFileName()
{
    const QString &named = preferencesFileOverride();
    return named.isEmpty() ? GetProgramSettingsDir() + QStringLiteral("default.ini") : named;
}

QString GetIsPortableFileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/portable.ini");
}

QString GetHotKeysFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("MT_HotKeys.xml");
}

QString GetPropStorageFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("PropStorage.ini");
}

QString ProgramPreferenceLocations::settingsDir() const
{
    return GetProgramSettingsDir();
}

QString ProgramPreferenceLocations::portableMarkerFile() const
{
    return GetIsPortableFileName();
}
