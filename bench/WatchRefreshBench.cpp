// A test window's watch refresh at a stop on the Demo database: 200 plain watches and a collection
// of 10,000 elements shown whole, read on the debugger's worker and written into the watch rows.
// refresh_ms is that whole refresh (target < 150 ms) and round_trips its server calls (target <= 3);
// batch_read_ms is the one batch read of the same names alone, in the same run, and refresh_ratio
// their ratio (target <= 2). Run with --benchmark_repetitions=5 for the min and median of 5 runs.

#include "DemoDebugRun.h"
#include "GuiBenchmarkMain.h"
#include "plsql/debug/WatchReads.h"
#include "plsql/testwindow/WatchList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPlainWatches = 200;
constexpr int kElements = 10000;

// The script: the variables, the loop filling the collection, and the line the run stops at.
QString benchScript(int &stopLine)
{
    QStringList lines{QStringLiteral("declare"), QStringLiteral("  type t_list is table of number index by pls_integer;"),
                      QStringLiteral("  c t_list;")};
    for (int i = 1; i <= kPlainWatches; ++i)
        lines << QStringLiteral("  v%1 number := %1;").arg(i);
    lines << QStringLiteral("begin") << QStringLiteral("  for i in 1 .. %1 loop c(i) := i; end loop;").arg(kElements);
    stopLine = int(lines.size());
    lines << QStringLiteral("  c(1) := 0;") << QStringLiteral("end;");
    return lines.join(u'\n');
}

void RefreshWatches(benchmark::State &state)
{
    int stopLine = 0;
    const QString script = benchScript(stopLine);
    DemoDebugRun run(script, stopLine);
    DebugController &controller = run.controller;
    controller.command(DebugController::Command::Run);
    run.waitUntilStopped();

    WatchList watches;
    for (int i = 1; i <= kPlainWatches; ++i)
        watches.append(QStringLiteral("v%1").arg(i));
    const int collection = watches.append(QStringLiteral("c"));
    watches.rows()[size_t(collection)].ExtVarSettings =
        QStringLiteral("Type=Collection\nCollectionItemsType=0\nChBoxCollectionCount=1\nChBoxCollectionShowOnlyExistingItems=0");

    const auto readOnWorker = [&](DebugController::Inspection call) {
        bool done = false;
        controller.inspect(std::move(call), [&done](const DebugWorker::Outcome &outcome) {
            if (outcome.failed())
                qFatal("%s", qPrintable(outcome.error));
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };

    qint64 refreshNs = 0;
    qint64 batchNs = 0;
    int roundTrips = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const WatchRefreshRequest refresh = watches.beginRefresh();
        auto result = std::make_shared<WatchRefreshResult>();
        readOnWorker([&refresh, result](const DebugServerCalls &calls) { *result = ReadWatchRefresh(WatchReads(calls, std::nullopt), refresh); });
        watches.applyRefresh(*result);
        refreshNs += timer.nsecsElapsed();
        roundTrips = result->roundTrips;

        QStringList names = refresh.entries;
        for (int i = 1; i <= kElements; ++i)
            names << WatchValues::entry(ElementName(QStringLiteral("c"), i), {});
        timer.start();
        readOnWorker([&names](const DebugServerCalls &calls) { WatchReads(calls, std::nullopt).readValues(names); });
        batchNs += timer.nsecsElapsed();
    }
    if (int(watches.rows().size()) != kPlainWatches + 1 + 1 + kElements)
        qFatal("the refresh listed %d rows", int(watches.rows().size()));
    const double iterations = double(state.iterations());
    state.counters["refresh_ms"] = double(refreshNs) / 1e6 / iterations;
    state.counters["round_trips"] = roundTrips;
    state.counters["batch_read_ms"] = double(batchNs) / 1e6 / iterations;
    state.counters["refresh_ratio"] = double(refreshNs) / double(batchNs);
}
BENCHMARK(RefreshWatches)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
