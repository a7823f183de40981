// What a logon to an emulated database costs with the password hash's default work factor (target:
// under 100 ms), against the same logon with the minimum factor the tests use.
//   logon_ms  one logon through the emulator driver

#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_Logon(benchmark::State &state)
{
    const int workFactor = int(state.range(0));
    EmulatorDriver driver;
    const auto database = EmulatorDatabase::createInMemory();
    database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"), workFactor);
    driver.addDatabase(QStringLiteral("BENCH"), database);
    ConnectParams params;
    params.userName = QStringLiteral("BENCH");
    params.password = QStringLiteral("bench");
    params.server = QStringLiteral("BENCH");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto connection = driver.connect(params);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        state.counters["logon_ms"] = ms;
    }
    state.SetLabel(QStringLiteral("work factor %1").arg(workFactor).toStdString());
}

} // namespace

BENCHMARK(BM_Logon)
    ->Arg(PasswordHash::DefaultWorkFactor)
    ->Arg(PasswordHash::MinimumWorkFactor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
