#pragma once

#include <QString>
#include <memory>

class OracleDriver;

// The backends known to the program. The composition root registers them at start-up, tests
// register fakes. Thread-safe.
class DriverRegistry
{
public:
    // Adds or replaces the driver of that name; the first one registered becomes the default.
    static void registerDriver(std::shared_ptr<OracleDriver> driver);
    static void unregisterDriver(const QString &name);
    static void setDefaultDriver(const QString &name);

    // The driver of that name, or the default one for an empty name; nullptr when none.
    static std::shared_ptr<OracleDriver> driver(const QString &name = {});
};
