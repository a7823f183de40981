#pragma once

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"

#include <memory>

// An emulated database "BENCH" with its user BENCH, known to the drivers, and a session logged on
// to it; each benchmark creates its own tables there.
class BenchDatabase
{
public:
    BenchDatabase()
        : m_driver(std::make_shared<EmulatorDriver>())
    {
        auto database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"));
        m_driver->addDatabase(QStringLiteral("BENCH"), database);
        DriverRegistry::registerDriver(m_driver);
        m_session.setConnectParams({QString::fromLatin1(EmulatorDriver::Name), QStringLiteral("BENCH"),
                                    QStringLiteral("bench"), QStringLiteral("BENCH"), {}, false, cmNormal, {}});
        m_session.connect();
    }

    OracleSession &session() { return m_session; }

private:
    std::shared_ptr<EmulatorDriver> m_driver;
    OracleSession m_session;
};
