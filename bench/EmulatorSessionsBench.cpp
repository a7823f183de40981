// What the books of sessions and the SQL area cost each call: 100,000 short statements (prepare,
// execute, fetch) with the database's tracking on and off, in the same run, five runs of each in
// turn; the counter call_overhead is the median time with tracking over the median without
// (target <= 1.05).
// How soon an alert reaches its waiter: one session waits in DBMS_ALERT.WAITANY on a thread of its
// own, another signals and commits; signal_to_wait_ms is the time from the COMMIT to the wait's
// return, the minimum and median of five runs (target < 10).

#include "ProgramBenchmarkMain.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <future>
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

void run(DriverConnection &connection, const QString &sql)
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> binds;
    cursor->execute(binds);
}

QVariant firstValue(DriverConnection &connection, const QString &sql)
{
    const auto cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> binds;
    cursor->execute(binds);
    QList<DriverRow> rows;
    cursor->fetch(1, rows);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

// Milliseconds from the signalling session's COMMIT to the return of the waiting session's WAITANY.
double signalToWait(DriverConnection &signaller, DriverConnection &waiter, const QString &waiterSid)
{
    using Clock = std::chrono::steady_clock;
    std::future<Clock::time_point> waited = std::async(std::launch::async, [&waiter] {
        run(waiter, QStringLiteral("declare n varchar2(30); m varchar2(100); s integer; begin dbms_alert.waitany(n, m, s, 60); end;"));
        return Clock::now();
    });
    const QString event = QStringLiteral("select event from v$session where sid = ") + waiterSid;
    while (firstValue(signaller, event) != QStringLiteral("wait for unread message on broadcast channel"))
        QThread::yieldCurrentThread();
    run(signaller, QStringLiteral("begin dbms_alert.signal('BENCH', 'now'); end;"));
    const Clock::time_point committing = Clock::now();
    signaller.commit();
    return std::chrono::duration<double, std::milli>(waited.get() - committing).count();
}

void SignalToWait(benchmark::State &state)
{
    EmulatorDriver driver;
    const auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
    const auto signaller = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    const auto waiter = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    run(*waiter, QStringLiteral("begin dbms_alert.register('BENCH'); end;"));
    const QString waiterSid = firstValue(*waiter, QStringLiteral("select sys_context('userenv', 'sid') from dual")).toString();
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < kRunsEach; ++i)
            times.push_back(signalToWait(*signaller, *waiter, waiterSid));
    }
    state.counters["signal_to_wait_ms"] = median(times);
    state.counters["signal_to_wait_min_ms"] = *std::min_element(times.begin(), times.end());
}
BENCHMARK(SignalToWait)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
