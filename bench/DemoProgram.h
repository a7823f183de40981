#pragma once

#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "shell/app/AppGlobals.h"
#include "shell/datamodules/DMSessionServices.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/StatementToolsRegistration.h"

#include <memory>

// The Demo database with a logged-on main session, the main window and the statement tools, as the
// program has them.
class DemoProgram
{
public:
    DemoProgram()
        : m_driver(std::make_shared<EmulatorDriver>())
        , m_database(DemoDatabase::createInMemory(QStringLiteral("demo")))
    {
        m_driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), m_database);
        DriverRegistry::registerDriver(m_driver);
        m_dm = std::make_unique<TDM>();
        MainSession::install(std::make_unique<DMSessionServices>());
        registerSqlWindows();
        m_main = std::make_unique<TFrmMain>();
        // The statement history and the other statement tools, which every run feeds.
        registerStatementToolsGlobals(m_globals);
        m_globals.createAll();
        session().setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        session().connect();
    }

    OracleSession &session() { return m_dm->OraSessionMain; }
    TFrmMain &main() { return *m_main; }
    // The database itself, for a benchmark's setup that grows what no statement can reach.
    EmulatorDatabase &database() { return *m_database; }

    void bare(const QString &sql)
    {
        session().call(clExecute, [&sql](DriverConnection &connection) {
            const auto cursor = connection.createCursor();
            cursor->prepare(sql);
            std::vector<BindValue> none;
            cursor->execute(none);
            if (cursor->isQuery()) {
                QList<DriverRow> rows;
                cursor->fetch(25, rows);
            }
        });
    }

private:
    std::shared_ptr<EmulatorDriver> m_driver;
    std::shared_ptr<EmulatorDatabase> m_database;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFrmMain> m_main;
    AppGlobals m_globals;
};
