// Exporting "all rows" of 1,000,000 rows x 10 mixed columns from the Demo database the way the
// result grid does (a one-directional query read page by page into the exporter, to a file), as CSV
// and as INSERT statements, against the sqlite3 command line writing the same rows as CSV, measured
// in the same run:
//   csv_ratio_to_sqlite3     CSV export time / sqlite3 CSV time (target at most 1.5)
//   insert_ratio_to_sqlite3  INSERT export time / sqlite3 CSV time
//   peak_mb                  most bytes held from the allocator above the start during an export
//                            (target under 100)

#include "BigRows.h"
#include "ProgramBenchmarkMain.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "platform/grid/export/GridTextExports.h"
#include "platform/oracle/query/OracleQuery.h"
#include "sqlwindows/export/QueryExportRows.h"
#include "sqlwindows/export/TDBGridEhExportAsSQL.h"

#include <benchmark/benchmark.h>

namespace {

struct ExportRun
{
    double seconds = 0;
    double peakBytes = 0;
    qint64 rows = 0;
};

ExportRun exportAll(OracleSession &session, TDBGridEhExport &exporter, const QString &fileName)
{
    ExportRun run;
    const size_t base = allocatedBytes();
    QElapsedTimer timer;
    timer.start();
    qint64 samplingNanoseconds = 0;
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select * from big"));
    query.setUniDirectional(true);
    query.setFetchRows(5000);
    query.open();
    QStringList names;
    for (int field = 0; field < query.fieldCount(); ++field)
        names.append(query.field(field).name());
    QueryExportRows rows(query, names);
    exporter.rowWritten = [&run, &samplingNanoseconds, &timer, base](qint64 written) {
        run.rows = written;
        if (written % 10000 == 0) {
            // A sample walks the allocator's whole heap: its time is not the export's.
            const qint64 before = timer.nsecsElapsed();
            run.peakBytes = std::max(run.peakBytes, double(allocatedBytes()) - double(base));
            samplingNanoseconds += timer.nsecsElapsed() - before;
        }
        return true;
    };
    exporter.ExportToFile(fileName, rows);
    run.seconds = double(timer.nsecsElapsed() - samplingNanoseconds) / 1e9;
    return run;
}

void BM_ExportAllRows(benchmark::State &state)
{
    OracleSession &session = demo().session();
    static SqliteFileFixture sqliteFile;
    QTemporaryDir folder;
    {
        // One untimed export first: the first pass over a million rows pays for memory the process
        // has not touched yet, where the anchor's file already sits in the page cache.
        TDBGridEhExportAsCSV warmUp;
        exportAll(session, warmUp, folder.filePath(QStringLiteral("warm-up.csv")));
    }
    for (auto _ : state) {
        const double anchorSeconds = sqliteFile.csvExportSeconds();
        TDBGridEhExportAsCSV csv;
        const ExportRun csvRun = exportAll(session, csv, folder.filePath(QStringLiteral("big.csv")));
        auto insert = TDBGridEhExportAsSQL::create(etSQL_InsertWj, SqlExportPreferences{});
        insert->TableName = QStringLiteral("BIG_COPY");
        const ExportRun insertRun = exportAll(session, *insert, folder.filePath(QStringLiteral("big.sql")));
        state.SetIterationTime(csvRun.seconds);
        if (csvRun.rows != rowCount || insertRun.rows != rowCount)
            state.SkipWithError("an export did not write every row");
        state.counters["sqlite3_csv_s"] = anchorSeconds;
        state.counters["csv_s"] = csvRun.seconds;
        state.counters["insert_s"] = insertRun.seconds;
        state.counters["csv_ratio_to_sqlite3"] = csvRun.seconds / anchorSeconds;
        state.counters["insert_ratio_to_sqlite3"] = insertRun.seconds / anchorSeconds;
        state.counters["peak_mb"] = std::max(csvRun.peakBytes, insertRun.peakBytes) / 1e6;
    }
}

} // namespace

BENCHMARK(BM_ExportAllRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->ComputeStatistics("min", minimum);
int main(int argc, char **argv)
{
    UpdateNLSParams(SettingsStore()); // the display masks, as every connect installs them
    return runProgramBenchmarks(argc, argv);
}
