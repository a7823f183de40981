#include "shell/connections/DemoBackend.h"

#include "core/files/SettingsDir.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/connections/ConnectionsTable.h"

void EnsureDemoDatabase()
{
    auto driver = std::dynamic_pointer_cast<EmulatorDriver>(DriverRegistry::driver(QString::fromLatin1(EmulatorDriver::Name)));
    if (!driver) {
        driver = std::make_shared<EmulatorDriver>();
        DriverRegistry::registerDriver(driver);
    }
    const QString server = QString::fromLatin1(DemoDatabase::ServerName);
    if (!driver->database(server)) {
        driver->addDatabase(server, DemoDatabase::open(GetProgramSettingsDir() + QString::fromLatin1(DemoDatabase::FileName),
                                                       ConnectionsTable::DemoPassword()));
    }
}
