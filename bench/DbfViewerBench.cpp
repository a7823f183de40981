// The DBF viewer's rows: a generated 1,000,000-record table of 10 fields opened into the memory
// table through the DBF table's driver, against shapelib reading every field of every record of
// the same file in the same run:
//   open_ratio_to_shapelib  open time / shapelib's read time (target at most 1.5)
//   edit_after_sort_ms      one edit posted (to the file) on the table sorted by a text field
//                           (target under 5)

#include "ProgramBenchmarkMain.h"
#include "Stopwatch.h"
#include "platform/data/MemTable.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/DbfWriter.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <shapefil.h>

namespace {

constexpr int recordCount = 1'000'000;

// people.dbf with NAME C(20), CITY C(15), CODE C(8), ID N(9), QTY N(6), AMOUNT N(12,2),
// PRICE N(10,3), BORN D, HIRED D, ACTIVE L; written once per process.
const QString &bigDbf()
{
    static QTemporaryDir folder;
    static const QString fileName = [] {
        const QString name = folder.filePath(QStringLiteral("big.dbf"));
        DbfWriter writer(name, {{QStringLiteral("NAME"), 'C', 20, 0},
                                {QStringLiteral("CITY"), 'C', 15, 0},
                                {QStringLiteral("CODE"), 'C', 8, 0},
                                {QStringLiteral("ID"), 'N', 9, 0},
                                {QStringLiteral("QTY"), 'N', 6, 0},
                                {QStringLiteral("AMOUNT"), 'N', 12, 2},
                                {QStringLiteral("PRICE"), 'N', 10, 3},
                                {QStringLiteral("BORN"), 'D', 8, 0},
                                {QStringLiteral("HIRED"), 'D', 8, 0},
                                {QStringLiteral("ACTIVE"), 'L', 1, 0}});
        const QStringList cities{QStringLiteral("Lisboa"), QStringLiteral("Praha"), QStringLiteral("Tallinn"),
                                 QStringLiteral("Zürich")};
        const QDate base(1960, 1, 1);
        for (int i = 0; i < recordCount; ++i)
            writer.appendRecord({QStringLiteral("Name %1").arg((qint64(i) * 7919) % recordCount), cities.at(i % 4),
                                 QStringLiteral("C%1").arg(i % 9973), i, i % 1000, double(i % 100000) / 100.0 + 0.25,
                                 QStringLiteral("%1.125").arg(i % 5000), base.addDays(i % 15000), base.addDays(i % 20000),
                                 i % 3 == 0});
        writer.finish();
        return name;
    }();
    return fileName;
}

double shapelibReadSeconds(const QString &fileName)
{
    return secondsOf([&] {
        DBFHandle dbf = DBFOpen(QFile::encodeName(fileName).constData(), "rb");
        const int fields = DBFGetFieldCount(dbf);
        double sink = 0;
        for (int record = 0; record < DBFGetRecordCount(dbf); ++record)
            for (int field = 0; field < fields; ++field) {
                if (DBFGetFieldInfo(dbf, field, nullptr, nullptr, nullptr) == FTDouble
                    || DBFGetFieldInfo(dbf, field, nullptr, nullptr, nullptr) == FTInteger)
                    sink += DBFReadDoubleAttribute(dbf, record, field);
                else
                    sink += double(DBFReadStringAttribute(dbf, record, field)[0]);
            }
        benchmark::DoNotOptimize(sink);
        DBFClose(dbf);
    });
}

void BM_DbfViewerOpen(benchmark::State &state)
{
    const QString &fileName = bigDbf();
    shapelibReadSeconds(fileName); // both read the file from the page cache
    for (auto _ : state) {
        const double anchor = shapelibReadSeconds(fileName);
        DbfTable dbf(fileName, QStringLiteral("windows-1252"));
        MemTable table;
        table.setDataDriver(DbfTableDriver(dbf));
        table.setFetchAllOnOpen(true);
        const double open = secondsOf([&] { table.open(); });
        if (table.recordCount() != recordCount)
            state.SkipWithError("not every record was read");
        state.SetIterationTime(open);
        table.setIndexFieldNames(QStringLiteral("NAME"));
        table.setRecNo(recordCount / 2);
        const double edit = secondsOf([&] {
            table.edit();
            table.fieldByName(QStringLiteral("QTY")).setValue(table.fieldByName(QStringLiteral("QTY")).value().toLongLong() + 1);
            table.post();
        });
        state.counters["shapelib_s"] = anchor;
        state.counters["open_s"] = open;
        state.counters["open_ratio_to_shapelib"] = open / anchor;
        state.counters["edit_after_sort_ms"] = edit * 1000;
    }
}

} // namespace

BENCHMARK(BM_DbfViewerOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
