// A test window's Step Over on the Demo database, as the debugger's controller runs it: the
// breakpoints sent, one continue round trip on the debugger's worker, the call stack and the
// server's breakpoint list read for the grids. step_ms is that whole command (target < 30 ms);
// raw_step_ms is the bare round-trip statement on the same sessions in the same run, and
// step_ratio their ratio (target <= 3).

#include "GuiBenchmarkMain.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/DebugController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void waitUntilStopped(const DebugController &controller)
{
    while (!(controller.isStopped() && !controller.isDebuggerBusy()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void StepOverWithGrids(benchmark::State &state)
{
    auto driver = std::make_shared<EmulatorDriver>();
    driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    DriverRegistry::registerDriver(driver);
    OracleSession target;
    OracleSession debugger;
    for (OracleSession *session : {&target, &debugger})
        session->setConnectParams(DemoDatabase::logonParams(QStringLiteral("demo")));
    target.connect();
    SystemDebugClock clock;
    DebugController controller(clock);
    const QObject scriptEditor;
    // A line the loop never reaches: the grid has a row, the run never stops there.
    controller.breakPoints().Toggle(5, &scriptEditor);
    DebugController::StartRequest request;
    request.target = &target;
    request.debugger = &debugger;
    request.script = std::make_unique<OracleSql>(&target);
    request.script->setSql(QStringLiteral("declare\n  n number := 0;\nbegin\n  while n >= 0 loop\n    n := n + 1;\n  end loop;\n"
                                          "  n := -1;\nend;"));
    request.serverMajorVersion = 19;
    controller.start(std::move(request));
    waitUntilStopped(controller);

    DebugRuntimeInfo raw;
    raw.stackdepth = 1;
    qint64 stepNs = 0;
    qint64 rawNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        controller.command(DebugController::Command::StepOver);
        waitUntilStopped(controller);
        stepNs += timer.nsecsElapsed();
        timer.start();
        DebugServerCalls(debugger).synchContinue(raw, 32, false);
        rawNs += timer.nsecsElapsed();
    }
    controller.debugOff();
    while (controller.state() != DebugController::State::Idle || controller.hasRunningCalls())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double iterations = double(state.iterations());
    state.counters["step_ms"] = double(stepNs) / 1e6 / iterations;
    state.counters["raw_step_ms"] = double(rawNs) / 1e6 / iterations;
    state.counters["step_ratio"] = double(stepNs) / double(rawNs);
    DriverRegistry::unregisterDriver(QString::fromLatin1(EmulatorDriver::Name));
}
BENCHMARK(StepOverWithGrids)->UseRealTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
