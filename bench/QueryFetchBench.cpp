// Fetching 1,000,000 rows of 10 mixed columns (integers, NUMBER(12,2), a float, dates, text) from
// the Demo database into a memory table, against the sqlite3 command line writing the same rows of
// an equivalent SQLite file as CSV, measured in the same run:
//   ratio_to_sqlite3  fetch time / sqlite3 CSV time (target at most 1.5)
//   memory_to_raw     bytes the table takes from the allocator (mallinfo2 before and after) /
//                     raw value bytes: 8 per number or date, 2 per character (target at most 1.7)
//   usage_to_allocator  MemTable::memoryUsage() / the allocator's figure (target 0.9 .. 1.1)
// and the first page: the first 25 rows of the same query reaching the data set (first_page_ms,
// target under 20 ms).

#include "BigRows.h"
#include "ProgramBenchmarkMain.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"

#include <benchmark/benchmark.h>

namespace {

// Bytes of the values themselves: 8 per number or date, 2 per character of text.
double rawSizeOf(const MemTable &table)
{
    double bytes = 0;
    for (int row = 0; row < table.recordCount(); ++row) {
        for (int field = 0; field < table.fieldCount(); ++field) {
            const QVariant value = table.valueAt(row, field);
            if (value.isNull())
                continue;
            bytes += valueClassOf(table.field(field).kind()) == ValueClass::Text ? 2.0 * double(value.toString().size()) : 8.0;
        }
    }
    return bytes;
}

void BM_FetchIntoMemTable(benchmark::State &state)
{
    OracleSession &session = demo().session();
    static SqliteFileFixture sqliteFile;
    for (auto _ : state) {
        const double anchorSeconds = sqliteFile.csvExportSeconds();

        const size_t allocatedBefore = allocatedBytes();
        auto table = std::make_unique<MemTable>();
        QElapsedTimer timer;
        timer.start();
        {
            OracleQuery query(&session);
            query.setSql(QStringLiteral("select * from big"));
            query.setFetchRows(1000);
            query.open();
            for (const FieldDef &def : query.fieldDefs())
                table->addField(def);
            table->open();
            MemTableLoader loader(*table);
            query.fetchAllInto(loader);
        }
        const double fetchSeconds = double(timer.nsecsElapsed()) / 1e9;
        const double allocated = double(allocatedBytes() - allocatedBefore);
        state.SetIterationTime(fetchSeconds);

        if (table->recordCount() != rowCount)
            state.SkipWithError("the table did not get every row");
        state.counters["sqlite3_csv_s"] = anchorSeconds;
        state.counters["fetch_s"] = fetchSeconds;
        state.counters["ratio_to_sqlite3"] = fetchSeconds / anchorSeconds;
        state.counters["memory_to_raw"] = allocated / rawSizeOf(*table);
        state.counters["usage_to_allocator"] = double(table->memoryUsage()) / allocated;
    }
}

void BM_FirstPage(benchmark::State &state)
{
    OracleSession &session = demo().session();
    for (auto _ : state) {
        OracleQuery query(&session);
        query.setSql(QStringLiteral("select * from big"));
        query.setFetchRows(25);
        QElapsedTimer timer;
        timer.start();
        query.open();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        if (query.recordCount() != 25)
            state.SkipWithError("the first page is not 25 rows");
        state.counters["first_page_ms"] = ms;
    }
}

} // namespace

BENCHMARK(BM_FetchIntoMemTable)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->ComputeStatistics("min", minimum);
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->ComputeStatistics("min", minimum);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
