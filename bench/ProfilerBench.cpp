// The Profiler page on 100,000 staged profiler lines: from choosing the run to the rows read, their
// times converted and the grid showing them (profile_load_ms, target under 1 s), against reading
// the same rows into a plain memory table in the same run (profile_ratio, target at most 1.5).
#include "platform/grid/DataGrid.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/profiler/ProfilerTexts.h"
#include "plsql/profiler/TFrameProfiler.h"

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include "MemTableFetch.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kLines = 100'000;

ScriptedResponse stagedLines()
{
    static const ScriptedResponse response = [] {
        ScriptedResponse lines;
        lines.pattern = QRegularExpression(QStringLiteral("plsql_profiler_data d"), QRegularExpression::CaseInsensitiveOption);
        lines.columns = {"UNIT_TYPE", "UNIT_OWNER", "UNIT_NAME", "LINE#", "TOTAL_TIME", "TOTAL_OCCUR", "MIN_TIME", "MAX_TIME", "TEXT"};
        lines.rows.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            const qint64 total = qint64(i % 977) * 1'250'000 + 499'999;
            lines.rows.append({QStringLiteral("PACKAGE BODY"), QStringLiteral("BENCH"), QStringLiteral("PKG_%1").arg(i / 2000),
                               i % 2000 + 1, total, i % 50 + 1, total / 60, total / 2,
                               QStringLiteral("    l_value := l_value + compute_step(%1);").arg(i % 2000)});
        }
        lines.times = 1;
        return lines;
    }();
    return response;
}

ScriptedResponse stagedRunList()
{
    ScriptedResponse runs;
    runs.pattern = QRegularExpression(QStringLiteral("from plsql_profiler_runs order by"), QRegularExpression::CaseInsensitiveOption);
    runs.columns = {"RUNID", "RUN_COMMENT"};
    runs.rows = {{1, QStringLiteral("Test Script - bench")}};
    runs.times = 1;
    return runs;
}

// The page's statement as the anchor runs it: macros and the run id written in.
QString plainRunData()
{
    QString sql = ProfilerTexts::RunData;
    return sql.replace(QStringLiteral("&total_occur"), ProfilerTexts::SkipZeroOccurrences)
        .replace(QStringLiteral("&source_table"), QStringLiteral("all_source"))
        .replace(QStringLiteral(":r"), QStringLiteral("1"));
}

void BM_ProfilerLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchMainSession bench(dir.path());
    EmulatorDatabase &database = bench.database();
    EnsureDMTestWGeneral();
    TFrameProfiler page;
    page.resize(1400, 800);
    page.show();
    QApplication::processEvents();
    double loadMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        database.responses().add(stagedLines());
        plainMs = memTableFetchSeconds(bench.dm().OraSessionMain, plainRunData()) * 1000;

        database.responses().add(stagedRunList());
        database.responses().add(stagedLines());
        QElapsedTimer clock;
        clock.start();
        page.Refresh_ProfilerTestsList(true);
        while (page.isReading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        loadMs = clock.nsecsElapsed() / 1e6;
        if (page.data().table().recordCount() != kLines || page.grid().model()->rowCount() == 0)
            qFatal("the page shows %d rows", page.data().table().recordCount());
        page.clearData();
        database.responses().clear();
    }
    state.counters["profile_load_ms"] = loadMs;
    state.counters["plain_load_ms"] = plainMs;
    state.counters["profile_ratio"] = loadMs / plainMs;
    FreeDMTestWGeneral();
}
BENCHMARK(BM_ProfilerLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
