// What the books of sessions and the SQL area cost each call: 100,000 short statements (prepare,
// execute, fetch) with the database's tracking on and off, in the same run, five runs of each in
// turn; the counter call_overhead is the median time with tracking over the median without
// (target <= 1.05).

#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kStatements = 100000;
constexpr int kRunsEach = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Seconds for kStatements short statements, each prepared, executed and fetched.
double shortStatements(DriverConnection &connection)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kStatements; ++i) {
        const auto cursor = connection.createCursor();
        cursor->prepare(QStringLiteral("select 1 from dual"));
        std::vector<BindValue> binds;
        cursor->execute(binds);
        QList<DriverRow> rows;
        cursor->fetch(10, rows);
    }
    return timer.nsecsElapsed() / 1e9;
}

void CallOverhead(benchmark::State &state)
{
    EmulatorDriver driver;
    const auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
    const auto connection = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> tracked;
        std::vector<double> untracked;
        for (int run = 0; run < kRunsEach; ++run) {
            database->activity().setTracking(false);
            untracked.push_back(shortStatements(*connection));
            database->activity().setTracking(true);
            tracked.push_back(shortStatements(*connection));
        }
        ratio = median(tracked) / median(untracked);
    }
    state.counters["call_overhead"] = ratio;
}
BENCHMARK(CallOverhead)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
