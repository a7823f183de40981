#pragma once

#include <QString>
#include <functional>

class IniFile;

// Where the preferences and their side files live.

// The preferences file named on the command line (`preffile=`); empty for the standard one.
void SetPreferencesFileOverride(const QString &fileName);
// The named file when there is one, else "default.ini" in the settings folder.
QString GetPreferencesFileName();
// "portable.ini" beside the executable.
QString GetIsPortableFileName();
QString GetHotKeysFileName();
// "PropStorage.ini" in the settings folder: window places and grid column layouts.
QString GetPropStorageFileName();
// Reads "PropStorage.ini", lets `change` set its keys and writes it whole. It is one of the program's
// own files (core/files/BookkeepingFiles.h): a failure is said, not thrown; false then.
bool ChangePropStorage(const std::function<void(IniFile &storage)> &change);

// The folders the store writes into; replaced in tests so that nothing touches the real ones.
class PreferenceLocations
{
public:
    virtual ~PreferenceLocations() = default;
    // The folder of the tables and side texts (ends with "/"); asked anew each time, since
    // switching portable mode moves it.
    virtual QString settingsDir() const = 0;
    virtual QString portableMarkerFile() const = 0;
};

class ProgramPreferenceLocations : public PreferenceLocations
{
public:
    QString settingsDir() const override;
    QString portableMarkerFile() const override;
};
