#pragma once

#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/DebugController.h"

#include <QCoreApplication>

// A debug run of a script on a fresh in-memory Demo database, its target and debugger sessions and
// the controller, stopped at the script's first line with a window breakpoint on `breakpointLine`
// (0-based). Ends the run and the database when it goes.
class DemoDebugRun
{
public:
    DemoDebugRun(const QString &script, int breakpointLine)
        : m_driver(std::make_shared<EmulatorDriver>())
        , controller(m_clock)
    {
        m_driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
        DriverRegistry::registerDriver(m_driver);
        for (OracleSession *session : {&target, &debugger})
            session->setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
        target.connect();
        controller.breakPoints().Toggle(breakpointLine, &m_scriptEditor);
        DebugController::StartRequest request;
        request.target = &target;
        request.debugger = &debugger;
        request.script = std::make_unique<OracleSql>(&target);
        request.script->setSql(script);
        request.serverMajorVersion = 19;
        controller.start(std::move(request));
        waitUntilStopped();
    }

    ~DemoDebugRun()
    {
        controller.debugOff();
        while (controller.state() != DebugController::State::Idle || controller.hasRunningCalls())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
    }

    // Until the run is stopped and no debugger call is under way.
    void waitUntilStopped() const
    {
        while (!(controller.isStopped() && !controller.isDebuggerBusy()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

private:
    std::shared_ptr<EmulatorDriver> m_driver;
    SystemDebugClock m_clock;
    const QObject m_scriptEditor;

public:
    OracleSession target;
    OracleSession debugger;
    DebugController controller;
};
