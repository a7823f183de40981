#include "shell/app/StoreServices.h"

#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/HelperPreferences.h"
#include "core/services/HotKeyServices.h"
#include "core/services/OracleHomeServices.h"
#include "core/services/SessionNlsServices.h"
#include "core/services/SessionServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/homes/OracleHomes.h"
#include "shell/datamodules/SessionRoutines.h"

namespace {

class StoredHelperPreferences : public HelperPreferences
{
public:
    bool AlwaysAddOwner() const override { return Preferences().boolean(QStringLiteral("CBAlwaysAddOwner")); }

    ByteCharPrecision ByteCharPrecisionMode() const override
    {
        if (Preferences().boolean(QStringLiteral("RBByteCharPrecisionAlways")))
            return ByteCharPrecision::Always;
        if (Preferences().boolean(QStringLiteral("RBByteCharPrecisionNever")))
            return ByteCharPrecision::Never;
        return ByteCharPrecision::OnlyChar;
    }
};

// The homes are looked up anew on each call, so that a client installed while the program runs
// shows up the next time the preferences list them.
class EnvironmentOracleHomes : public OracleHomeServices
{
public:
    QList<OracleHomeInfo> installedHomes() const override
    {
        const OracleHomes homes(OracleHomeSources::fromEnvironment());
        QList<OracleHomeInfo> list;
        for (const OracleHome &home : homes.homes())
            list.append({home.name, home.path, clientLibraryFileIn(home.libraryDir())});
        return list;
    }

    QString currentTnsFilePath() const override
    {
        return OracleHomes(OracleHomeSources::fromEnvironment()).tnsNamesPath({});
    }
};

class MainSessionNls : public SessionNlsServices
{
public:
    std::optional<QString> NlsDateFormat() override
    {
        if (!MainSession::get().Connected())
            return std::nullopt;
        return SelectSQLCommandDM(QStringLiteral("select value from v$nls_parameters where parameter='NLS_DATE_FORMAT'"));
    }
};

// The hot keys as the preferences' table holds them now, stored edits included.
class StoredHotKeys : public HotKeyServices
{
public:
    QList<HotKeyRow> hotKeys() const override
    {
        return DM_Pref ? SettingsTableRows::hotKeys(*DM_Pref->MT_HotKeys) : SettingsTables::builtInHotKeys();
    }
};

} // namespace

void registerStoreServices()
{
    HelperPrefs::install(std::make_unique<StoredHelperPreferences>());
    InstalledOracleHomes::install(std::make_unique<EnvironmentOracleHomes>());
    SessionNls::install(std::make_unique<MainSessionNls>());
    HotKeys::install(std::make_unique<StoredHotKeys>());
}
