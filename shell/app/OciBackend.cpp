#include "shell/app/OciBackend.h"

#include "core/settings/SettingsStore.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/oci/ClientLibrarySetting.h"
#include "platform/oracle/oci/OciDriver.h"

namespace {

class StoredClientLibrarySetting : public ClientLibrarySetting
{
public:
    QString ociLibraryPath() const override { return Preferences().text(QStringLiteral("CBOCILibrary")); }
};

} // namespace

void registerOciBackend()
{
    ClientLibrarySetting::install(std::make_unique<StoredClientLibrarySetting>());
    DriverRegistry::registerDriver(std::make_shared<OciDriver>());
}
