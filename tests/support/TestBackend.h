#pragma once

// The backend a Demo-backed suite runs on. By default the in-process driver; a test program started
// with --client-library=<file> (the `-L oci` runs) takes every logon by the emulator's name through
// the client-library backend instead, which loads <file> (the stand-in client library,
// tests/platform/oracle/oci/standin) through the "OCI library" setting, and the stand-in serves
// the fixture's own emulator databases. Needs tesmora_oracle_oci and tesmora_oracle_emulator.

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/oci/ClientLibrary.h"
#include "platform/oracle/oci/ClientLibrarySetting.h"
#include "platform/oracle/oci/OciDriver.h"
#include "platform/oracle/oci/OciEnvironment.h"

#include <QLibrary>

namespace TestBackend {

// Set by the test main from --client-library=<file>.
inline constexpr auto ClientLibraryVariable = "TESMORA_TEST_CLIENT_LIBRARY";

inline QString clientLibrary()
{
    return qEnvironmentVariable(ClientLibraryVariable);
}

inline bool viaClientLibrary()
{
    return !clientLibrary().isEmpty();
}

// The "OCI library" setting naming the stand-in, as a user sets it.
class StandInSetting : public ClientLibrarySetting
{
public:
    QString ociLibraryPath() const override { return clientLibrary(); }
};

// Logons by the emulator's name, taken through the client-library backend.
class ClientLibraryRoute : public OracleDriver
{
public:
    explicit ClientLibraryRoute(std::shared_ptr<EmulatorDriver> served)
        : m_served(std::move(served))
    {
    }
    QString name() const override { return QString::fromLatin1(EmulatorDriver::Name); }
    using OracleDriver::connect;
    std::unique_ptr<DriverConnection> connect(const ConnectParams &params, LogonBreak &logonBreak) override
    {
        return m_client.connect(params, logonBreak);
    }

private:
    std::shared_ptr<EmulatorDriver> m_served; // kept alive for the stand-in, which serves it
    OciDriver m_client;
};

// Hands the fixture's emulator to the stand-in, which then serves every logon from it.
inline void serveFromStandIn(EmulatorDriver *driver)
{
    ClientLibrarySetting::install(std::make_unique<StandInSetting>());
    const auto environment = OciEnvironment::obtain(clientLibraryCandidates(clientLibrary(), nullptr));
    QLibrary library(environment->libraryFile());
    const auto serve = reinterpret_cast<void (*)(OracleDriver *)>(library.resolve("standInServe"));
    if (!serve)
        throw std::runtime_error("the client library is not the stand-in: it lacks standInServe");
    serve(driver);
}

// Registers the fixture's emulator driver under its name: directly, or behind the client-library
// backend.
inline void registerEmulator(std::shared_ptr<EmulatorDriver> driver)
{
    if (!viaClientLibrary()) {
        DriverRegistry::registerDriver(std::move(driver));
        return;
    }
    serveFromStandIn(driver.get());
    DriverRegistry::registerDriver(std::make_shared<ClientLibraryRoute>(std::move(driver)));
}

// A logon of a fixture that holds its emulator driver itself.
inline std::unique_ptr<DriverConnection> connect(EmulatorDriver &driver, const ConnectParams &params)
{
    if (!viaClientLibrary())
        return driver.connect(params);
    serveFromStandIn(&driver);
    return OciDriver().connect(params);
}

// The client library loses every connection, as when the network goes down (stand-in only).
inline void loseConnections()
{
    QLibrary library(clientLibrary());
    const auto lose = reinterpret_cast<void (*)()>(library.resolve("standInLoseConnections"));
    if (lose)
        lose();
}

} // namespace TestBackend
