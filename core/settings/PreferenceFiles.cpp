#include "core/settings/PreferenceFiles.h"

#include "core/files/BookkeepingFiles.h"
#include "core/files/SettingsDir.h"
#include "core/settings/IniFile.h"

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

bool ChangePropStorage(const std::function<void(IniFile &storage)> &change)
{
    return BookkeepingFiles::write(QStringLiteral("The window layouts"), [&change] {
        const QString fileName = GetPropStorageFileName();
        IniFile storage = IniFile::load(fileName);
        change(storage);
        storage.save(fileName);
    });
}

QString ProgramPreferenceLocations::settingsDir() const
{
    return GetProgramSettingsDir();
}

QString ProgramPreferenceLocations::portableMarkerFile() const
{
    return GetIsPortableFileName();
}
