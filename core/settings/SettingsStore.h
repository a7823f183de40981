#pragma once

#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsRegistry.h"

#include <QColor>
#include <QFont>
#include <QVariant>
#include <memory>
#include <vector>

class IniFile;

// The applied preferences: what the rest of the program reads, by control name. Loading fills every
// preference from the preferences file and the side files (absent or damaged values give the
// preference's default); saving writes them back, keeping whatever else the file holds.
class SettingsStore
{
public:
    explicit SettingsStore(const SettingsRegistry &registry = SettingsRegistry::standard(),
                           std::unique_ptr<PreferenceLocations> locations = std::make_unique<ProgramPreferenceLocations>());

    const SettingsRegistry &registry() const { return m_registry; }
    const PreferenceLocations &locations() const { return *m_locations; }

    bool boolean(const QString &name) const;  // check boxes, radio buttons, portable mode
    int integer(const QString &name) const;   // spin edits, item indexes, colours, number choices
    QString text(const QString &name) const;  // edits and side texts
    QColor color(const QString &name) const;  // a colour preference as the current palette shows it
    FontSetting fontSetting(const QString &name) const;
    QFont font(const QString &name) const;

    // Setting a radio button clears the other buttons of its group; spin values are held within
    // their limits and item indexes outside the items become -1.
    void setBoolean(const QString &name, bool value);
    void setInteger(const QString &name, int value);
    void setText(const QString &name, const QString &value);
    void setFontSetting(const QString &name, const FontSetting &value);

    void resetToDefaults();
    void load(const QString &preferencesFileName);
    // Each side file and the preferences file whole or not at all, each apart from the others; an Error
    // names every file that could not be written. Only the preferences whose value differs from what this store
    // last read from or wrote to the files (a key the files lacked was read as its default), and those the
    // file as it now is lacks, are written over that file: another instance's changes since then stay.
    void save(const QString &preferencesFileName);

private:
    size_t indexOf(const SettingDef &def) const;
    const SettingDef &def(const QString &name) const { return m_registry.at(name); }
    const QVariant &value(const SettingDef &def) const { return m_values[indexOf(def)]; }
    void assign(const SettingDef &def, const QVariant &value) { m_values[indexOf(def)] = value; }
    QVariant defaultOf(const SettingDef &def) const;
    void setRadio(const SettingDef &def, bool checked);
    void selectChoice(const SettingDef &choice, int number);
    int choiceNumber(const SettingDef &choice) const;
    bool storedNow(const SettingDef &def) const;

    // The value the files hold for a preference (a choice by its number).
    QVariant storedValue(const SettingDef &def) const;
    // Whether loading reads the preference now (some are never read, some only under another choice).
    bool isRead(const SettingDef &def) const;
    // Whether the files hold the preference; false for one that is not read.
    bool inFiles(const SettingDef &def, const IniFile &ini) const;
    void loadOne(const SettingDef &def, const IniFile &ini);
    // False when the preference is not written (not stored, or not at this time).
    bool saveOne(const SettingDef &def, IniFile &ini) const;

    const SettingsRegistry &m_registry;
    std::unique_ptr<PreferenceLocations> m_locations;
    std::vector<QVariant> m_values; // parallel to the registry's definitions
    std::vector<QVariant> m_inFiles; // the stored value as last read (a default for a key the files lacked) or written
    QString m_inFilesName;           // the preferences file m_inFiles describes
};

// The program's one store, loaded at start-up from GetPreferencesFileName().
SettingsStore &Preferences();
