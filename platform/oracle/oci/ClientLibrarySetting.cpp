#include "platform/oracle/oci/ClientLibrarySetting.h"

namespace {

class AutodetectSetting : public ClientLibrarySetting
{
public:
    QString ociLibraryPath() const override { return {}; }
};

std::unique_ptr<ClientLibrarySetting> &installed()
{
    static std::unique_ptr<ClientLibrarySetting> setting;
    return setting;
}

} // namespace

const ClientLibrarySetting &ClientLibrarySetting::current()
{
    static const AutodetectSetting autodetect;
    if (const ClientLibrarySetting *setting = installed().get())
        return *setting;
    return autodetect;
}

void ClientLibrarySetting::install(std::unique_ptr<ClientLibrarySetting> setting)
{
    installed() = std::move(setting);
}
