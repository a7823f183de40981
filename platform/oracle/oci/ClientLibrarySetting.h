#pragma once

#include <QString>
#include <memory>

// The preference that names the client library ("OCI library", empty to find it). The settings
// store lives higher up and installs its reader at start-up; until then the library is found.
class ClientLibrarySetting
{
public:
    virtual ~ClientLibrarySetting() = default;

    // A library file or a folder holding one; empty to look in the Oracle home and the library path.
    virtual QString ociLibraryPath() const = 0;

    static const ClientLibrarySetting &current();
    static void install(std::unique_ptr<ClientLibrarySetting> setting);
};
