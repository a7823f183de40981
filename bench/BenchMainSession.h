#pragma once

#include "core/messages/Messages.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/StoreServices.h"
#include "shell/datamodules/TDM.h"

#include "BenchLocations.h"

#include <memory>

// The data module's main session logged on as BENCH to a fresh emulated database "BENCH", with the
// preference files in `folder`. A message ends the run with its text instead of waiting for a click.
class BenchMainSession
{
public:
    explicit BenchMainSession(const QString &folder)
        : m_locations(folder)
        , m_pref(m_locations)
        , m_database(prepared(m_pref))
        , m_driver(std::make_shared<EmulatorDriver>())
    {
        m_driver->addDatabase(QStringLiteral("BENCH"), m_database);
        DriverRegistry::registerDriver(m_driver);
        Messages::install([](const MessageRequest &request) -> int { qFatal("%s", qPrintable(request.text)); });
        m_dm = std::make_unique<TDM>();
        ConnectParams params;
        params.driver = QString::fromLatin1(EmulatorDriver::Name);
        params.userName = QStringLiteral("BENCH");
        params.password = QStringLiteral("bench");
        params.server = QStringLiteral("BENCH");
        m_dm->OraSessionMain.setConnectParams(params);
        m_dm->OraSessionMain.connect();
        m_dm->User = QStringLiteral("BENCH");
    }

    ~BenchMainSession()
    {
        m_dm.reset();
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    EmulatorDatabase &database() const { return *m_database; }
    TDM &dm() const { return *m_dm; }

private:
    static std::shared_ptr<EmulatorDatabase> prepared(TDM_Pref &pref)
    {
        pref.LoadTables();
        registerStoreServices();
        auto database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"));
        return database;
    }

    BenchLocations m_locations;
    TDM_Pref m_pref;
    std::shared_ptr<EmulatorDatabase> m_database;
    std::shared_ptr<EmulatorDriver> m_driver;
    std::unique_ptr<TDM> m_dm;
};
