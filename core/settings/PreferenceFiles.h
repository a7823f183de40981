#pragma once

#include <QString>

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
