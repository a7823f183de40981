// The import window's preview of a wide text file: a CSV of one line of n columns (a wide export's
// header, or prose where the blank became the delimiter) chosen in Import Table Data, from the file's
// choice until the preview's columns are made and fitted, for n = 1,000, 10,000 and 100,000:
//   wide_preview_ms   the time the window takes (target under 5 s at 100,000; it grows linearly)
//   ns_per_column     the same per column, flat when linear

#include "BenchMainSession.h"
#include "GuiBenchmarkMain.h"
#include "Stopwatch.h"
#include "tools/import/TFrmImportTableData.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString wideCsv(const QTemporaryDir &folder, int columns)
{
    const QString name = folder.filePath(QStringLiteral("wide%1.csv").arg(columns));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the CSV file");
    QByteArray line;
    for (int column = 0; column < columns; ++column)
        line += (column ? ";COLUMN_" : "COLUMN_") + QByteArray::number(column);
    file.write(line + '\n');
    return name;
}

void BM_WidePreview(benchmark::State &state)
{
    const int columns = int(state.range(0));
    QTemporaryDir folder;
    BenchMainSession session(folder.path());
    const QString csv = wideCsv(folder, columns);
    for (auto _ : state) {
        TFrmImportTableData window;
        window.resize(1200, 800);
        window.show();
        const double seconds = secondsOf([&] { window.ChangeSourceFileName(csv); });
        if (window.MT_Temp.fieldCount() != columns)
            state.SkipWithError("the preview lacks columns");
        state.SetIterationTime(seconds);
        state.counters["wide_preview_ms"] = seconds * 1e3;
        state.counters["ns_per_column"] = seconds * 1e9 / columns;
    }
}

} // namespace

BENCHMARK(BM_WidePreview)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
