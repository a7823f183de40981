// Two sessions of one emulated database at work on two threads:
//   parallel_read_ratio  two sessions each reading 1,000,000 rows at once, against one session reading
//                        them twice in a row (target at most 0.7: reads run side by side)
//   lock_wait_wake_ms    how long after the holder's COMMIT a writer waiting for its row goes on
//                        (target under 10 ms)

#include "MixedRows.h"
#include "ProgramBenchmarkMain.h"
#include "Stopwatch.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <future>

namespace {

constexpr int readRows = 1'000'000;

// An emulated database with the 1,000,000 mixed rows in BIG, committed, and logons to it.
class TwoSessionDatabase
{
public:
    TwoSessionDatabase()
        : m_database(EmulatorDatabase::createInMemory())
    {
        m_database->createUser(QStringLiteral("BENCH"), QStringLiteral("bench"));
        m_driver.addDatabase(QStringLiteral("BENCH"), m_database);
        const auto builder = logon();
        execute(*builder, QStringLiteral("create table big ") + MixedRows::tableColumns);
        execute(*builder, MixedRows::demoInsert(QStringLiteral("big"), readRows));
        execute(*builder, QStringLiteral("create table hot (id number primary key, n number)"));
        execute(*builder, QStringLiteral("insert into hot values (1, 0)"));
        builder->commit();
    }

    std::unique_ptr<DriverConnection> logon()
    {
        ConnectParams params;
        params.userName = QStringLiteral("BENCH");
        params.password = QStringLiteral("bench");
        params.server = QStringLiteral("BENCH");
        return m_driver.connect(params);
    }

    EmulatorDatabase &database() { return *m_database; }

    static void execute(DriverConnection &connection, const QString &sql)
    {
        const auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
    }

    // Fetches every row of BIG; returns how many.
    static qsizetype readAll(DriverConnection &connection)
    {
        const auto cursor = connection.createCursor();
        cursor->prepare(QStringLiteral("select * from big"));
        std::vector<BindValue> none;
        cursor->execute(none);
        qsizetype count = 0;
        QList<DriverRow> rows;
        while (cursor->fetch(1000, rows) > 0) {
            count += rows.size();
            rows.clear();
        }
        return count;
    }

private:
    EmulatorDriver m_driver;
    std::shared_ptr<EmulatorDatabase> m_database;
};

TwoSessionDatabase &twoSessions()
{
    static TwoSessionDatabase *database = new TwoSessionDatabase;
    return *database;
}

void BM_ParallelReads(benchmark::State &state)
{
    TwoSessionDatabase &database = twoSessions();
    const auto first = database.logon();
    const auto second = database.logon();
    for (auto _ : state) {
        const double serial = secondsOf([&] {
            TwoSessionDatabase::readAll(*first);
            TwoSessionDatabase::readAll(*first);
        });
        qsizetype read = 0;
        const double parallel = secondsOf([&] {
            std::future<qsizetype> other = std::async(std::launch::async, [&] { return TwoSessionDatabase::readAll(*second); });
            read = TwoSessionDatabase::readAll(*first) + other.get();
        });
        if (read != 2 * readRows)
            state.SkipWithError("a session did not read every row");
        state.SetIterationTime(parallel);
        state.counters["serial_s"] = serial;
        state.counters["parallel_s"] = parallel;
        state.counters["parallel_read_ratio"] = parallel / serial;
    }
}

void BM_LockWaitWake(benchmark::State &state)
{
    TwoSessionDatabase &database = twoSessions();
    const auto holder = database.logon();
    const auto waiter = database.logon();
    for (auto _ : state) {
        TwoSessionDatabase::execute(*holder, QStringLiteral("update hot set n = n + 1 where id = 1"));
        std::atomic<qint64> resumedAt = 0;
        QElapsedTimer clock;
        clock.start();
        std::future<void> waiting = std::async(std::launch::async, [&] {
            TwoSessionDatabase::execute(*waiter, QStringLiteral("update hot set n = n + 1 where id = 1"));
            resumedAt = clock.nsecsElapsed();
        });
        while (database.database().lockWaits().isEmpty())
            QThread::yieldCurrentThread();
        const qint64 committedAt = clock.nsecsElapsed();
        holder->commit();
        waiting.get();
        waiter->commit();
        const double ms = double(resumedAt - committedAt) / 1e6;
        state.SetIterationTime(ms / 1000);
        state.counters["lock_wait_wake_ms"] = ms;
    }
}

} // namespace

BENCHMARK(BM_ParallelReads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_LockWaitWake)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
