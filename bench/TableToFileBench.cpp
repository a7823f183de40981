// The Export Tables window's CSV and SQL script workers writing 1,000,000 rows x 10 mixed columns of
// the Demo database to files, against the sqlite3 command line writing the same rows as CSV,
// measured in the same run:
//   table_csv_ratio_to_sqlite3  CSV worker time / sqlite3 CSV time (target at most 1.5)
//   table_sql_ratio_to_sqlite3  SQL script worker time / sqlite3 CSV time (target at most 2.0; the
//                               script has about three times the bytes)
//   peak_mb                     most bytes held from the allocator above the start during an export
//                               (target under 100: the rows are streamed)
//   one_row_ms                  the CSV worker's export of a one-row table: what every export pays
//                               whatever its size (query, file, thread)

#include "BigRows.h"
#include "ProgramBenchmarkMain.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "tools/export/TCSVExportThread.h"
#include "tools/export/TSQLExportThread.h"

#include <benchmark/benchmark.h>

namespace {

struct WorkerRun
{
    double seconds = 0;
    double peakBytes = 0;
    qint64 rows = 0;
    QString error;
};

WorkerRun runWorker(TBaseExportTread &worker)
{
    WorkerRun run;
    const size_t base = allocatedBytes();
    QElapsedTimer timer;
    qint64 samplingNanoseconds = 0;
    // Straight on the worker's thread: the progress signal samples the heap as the rows pass.
    QObject::connect(&worker, &TBaseExportTread::ExportedRows, &worker,
                     [&](qint64 rows) {
                         run.rows = rows;
                         if (rows % 10000 != 0)
                             return;
                         // A sample walks the allocator's whole heap: its time is not the export's.
                         const qint64 before = timer.nsecsElapsed();
                         run.peakBytes = std::max(run.peakBytes, double(allocatedBytes()) - double(base));
                         samplingNanoseconds += timer.nsecsElapsed() - before;
                     },
                     Qt::DirectConnection);
    timer.start();
    worker.start();
    worker.wait();
    run.seconds = double(timer.nsecsElapsed() - samplingNanoseconds) / 1e9;
    run.error = worker.ErrMsg;
    return run;
}

WorkerRun exportCsv(OracleSession &session, const QString &fileName)
{
    TCSVExportThread worker(session, {fileName, false, false}, QStringLiteral("big"), {}, CsvExportOptions{});
    return runWorker(worker);
}

WorkerRun exportScript(OracleSession &session, const QString &fileName)
{
    TSQLExportThread worker(session, {fileName, false, false}, {{QStringLiteral("DEMO"), QStringLiteral("BIG"), QStringLiteral("big"), {}}},
                            {}, SqlScriptOptions{});
    return runWorker(worker);
}

// A table of one row of the same columns, made once.
QString oneRowTable(OracleSession &session)
{
    static const QString table = [&session] {
        session.call(clExecute, [](DriverConnection &connection) {
            run(connection, QStringLiteral("create table one_row ") + MixedRows::tableColumns);
            run(connection, MixedRows::demoInsert(QStringLiteral("one_row"), 1));
            connection.commit();
        });
        return QStringLiteral("one_row");
    }();
    return table;
}

// The fastest of a few exports of the one-row table.
double oneRowExportMs(OracleSession &session, const QString &fileName)
{
    const QString table = oneRowTable(session);
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < 5; ++i) {
        TCSVExportThread worker(session, {fileName, false, false}, table, {}, CsvExportOptions{});
        fastest = std::min(fastest, runWorker(worker).seconds * 1000);
    }
    return fastest;
}

void BM_TableToFile(benchmark::State &state)
{
    OracleSession &session = demo().session();
    static SqliteFileFixture sqliteFile;
    QTemporaryDir folder;
    // One untimed export first: the first pass over a million rows pays for memory the process has
    // not touched yet, where the anchor's file already sits in the page cache.
    exportCsv(session, folder.filePath(QStringLiteral("warm-up.csv")));
    for (auto _ : state) {
        const double anchorSeconds = sqliteFile.csvExportSeconds();
        const WorkerRun csv = exportCsv(session, folder.filePath(QStringLiteral("big.csv")));
        const WorkerRun script = exportScript(session, folder.filePath(QStringLiteral("big.sql")));
        state.SetIterationTime(csv.seconds);
        if (!csv.error.isEmpty() || !script.error.isEmpty())
            state.SkipWithError(QString(csv.error + script.error).toStdString().c_str());
        else if (csv.rows != rowCount || script.rows != rowCount)
            state.SkipWithError("an export did not write every row");
        state.counters["sqlite3_csv_s"] = anchorSeconds;
        state.counters["csv_s"] = csv.seconds;
        state.counters["sql_s"] = script.seconds;
        state.counters["table_csv_ratio_to_sqlite3"] = csv.seconds / anchorSeconds;
        state.counters["table_sql_ratio_to_sqlite3"] = script.seconds / anchorSeconds;
        state.counters["peak_mb"] = std::max(csv.peakBytes, script.peakBytes) / 1e6;
        state.counters["one_row_ms"] = oneRowExportMs(session, folder.filePath(QStringLiteral("one.csv")));
    }
}

} // namespace

BENCHMARK(BM_TableToFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->ComputeStatistics("min", minimum);
int main(int argc, char **argv)
{
    UpdateNLSParams(SettingsStore()); // the display masks, as every connect installs them
    return runProgramBenchmarks(argc, argv);
}
