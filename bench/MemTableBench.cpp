// A memory table of 1,000,000 rows by 10 fields: loading (the appends alone are timed), sorting on
// two fields, locating a value, and the memory the values take per cell against their raw size.

#include "ProgramBenchmarkMain.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int rowCount = 1'000'000;
constexpr int fieldCount = 10;

QVariantList rowValues(int row)
{
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    return {row,
            int((qint64(row) * 7919) % 1000),
            qlonglong(row) * 1'000'003,
            row % 2,
            row * 0.25,
            (row % 977) / 3.0,
            base.addSecs(row),
            QStringLiteral("NAME_%1").arg((row * 31) % 50000, 6, 10, QChar(u'0')),
            QStringLiteral("CITY_%1").arg(row % 300),
            QStringLiteral("COMMENT %1").arg(row)};
}

// Bytes of the values themselves: 8 per number or date, 2 per character of text.
double rawSizeOf(const MemTable &table)
{
    double bytes = 0;
    for (int row = 0; row < table.recordCount(); ++row)
        for (int field = 0; field < fieldCount; ++field)
            bytes += field >= 7 ? 2.0 * table.valueAt(row, field).toString().size() : 8.0;
    return bytes;
}

void defineFields(MemTable &table)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("GRP"), FieldKind::Integer});
    table.addField({QStringLiteral("BIG"), FieldKind::LargeInt});
    table.addField({QStringLiteral("FLAG"), FieldKind::SmallInt});
    table.addField({QStringLiteral("AMOUNT"), FieldKind::Float});
    table.addField({QStringLiteral("RATIO"), FieldKind::Float});
    table.addField({QStringLiteral("CREATED"), FieldKind::DateTime});
    table.addField({QStringLiteral("NAME"), FieldKind::String, 20});
    table.addField({QStringLiteral("CITY"), FieldKind::String, 20});
    table.addField({QStringLiteral("NOTE"), FieldKind::String, 40});
}

MemTable &filledTable()
{
    static MemTable *table = [] {
        auto *t = new MemTable;
        defineFields(*t);
        t->open();
        t->disableControls();
        for (int row = 0; row < rowCount; ++row)
            t->appendRow(rowValues(row));
        t->enableControls();
        return t;
    }();
    return *table;
}

void BM_Load(benchmark::State &state)
{
    constexpr int batchRows = 10'000;
    for (auto _ : state) {
        MemTable table;
        defineFields(table);
        table.open();
        ControlsDisabled quiet(table);
        // The rows are made batch by batch outside the clock: only appending them is timed.
        std::vector<QVariantList> batch(batchRows);
        qint64 appendNsecs = 0;
        for (int first = 0; first < rowCount; first += batchRows) {
            for (int i = 0; i < batchRows; ++i)
                batch[size_t(i)] = rowValues(first + i);
            QElapsedTimer timer;
            timer.start();
            for (const QVariantList &values : batch)
                table.appendRow(values);
            appendNsecs += timer.nsecsElapsed();
        }
        state.SetIterationTime(double(appendNsecs) / 1e9);
        benchmark::DoNotOptimize(table.recordCount());
        state.counters["bytes_per_cell"] = double(table.memoryUsage()) / (double(rowCount) * fieldCount);
        state.counters["raw_bytes_per_cell"] = rawSizeOf(table) / (double(rowCount) * fieldCount);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_SortTwoFields(benchmark::State &state)
{
    MemTable &table = filledTable();
    for (auto _ : state) {
        table.setIndexFieldNames(QStringLiteral("CITY;AMOUNT DESC"));
        state.PauseTiming();
        table.setIndexFieldNames(QString());
        state.ResumeTiming();
    }
}

void BM_Locate(benchmark::State &state)
{
    MemTable &table = filledTable();
    const QVariant wanted = rowValues(rowCount - 10).at(9);
    for (auto _ : state) {
        table.first();
        benchmark::DoNotOptimize(table.locate(QStringLiteral("NOTE"), wanted));
    }
}

} // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_SortTwoFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Locate)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
