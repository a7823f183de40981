// The log finder over a generated 1 GB log (kept in the temporary folder between runs), limits off,
// the text on about 0.1% of the rows:
//   ratio_to_grep  our search ÷ `grep -F -c` over the same file in the same run (target at most 1.0)
//   ci_ratio       the case-insensitive search ÷ the case-sensitive one (target at most 1.5)
//   gb_per_s       the case-sensitive search's speed, for the record
//   peak_mb        most bytes held from the allocator during an untimed search
// and over a 256 MB log without a line break (one row, cut at the row limit):
//   one_row_ratio  its search ÷ the case-sensitive search of the same bytes with lines, per byte
//   peak_mb        as above (a row is held up to its limit, never whole)
// Run with --benchmark_repetitions=5 for the median of alternating runs on a warm page cache.

#include "AllocatedBytes.h"
#include "ProgramBenchmarkMain.h"
#include "Stopwatch.h"
#include "core/files/TempDir.h"
#include "tools/logfinder/LogFileSearch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kLogBytes = qint64(1) << 30;
const QByteArray kNeedle = "ORA-04031";

// The log, written once: alert-log-like rows, every thousandth an error.
QString generatedLog()
{
    const QString path = QDir(GetTempDir()).filePath(QStringLiteral("tesmora-logfinder-bench.log"));
    if (QFileInfo(path).size() >= kLogBytes)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    qint64 row = 0;
    for (qint64 written = 0; written < kLogBytes; written += chunk.size()) {
        chunk.clear();
        for (int i = 0; i < 10000; ++i, ++row) {
            if (row % 1000 == 0)
                chunk += "Wed Dec 16 10:00:00 2026 " + kNeedle + ": unable to allocate 4096 bytes of shared memory\n";
            else
                chunk += "Thread 1 advanced to log sequence " + QByteArray::number(row) + " (LGWR switch), current SCN: 1234567\n";
        }
        file.write(chunk);
    }
    return path;
}

void BM_LogFinder(benchmark::State &state)
{
    const QString path = generatedLog();
    if (path.isEmpty()) {
        state.SkipWithError("the log cannot be written");
        return;
    }
    const std::atomic_bool noStop = false;
    LogSearchRequest request;
    request.fileName = path;
    request.text = QString::fromLatin1(kNeedle);
    for (auto _ : state) {
        qint64 grepCount = 0;
        const double grep = secondsOf([&] {
            QProcess process;
            process.start(QStringLiteral("grep"), {QStringLiteral("-F"), QStringLiteral("-c"), QString::fromLatin1(kNeedle), path});
            process.waitForFinished(-1);
            grepCount = process.readAllStandardOutput().trimmed().toLongLong();
        });
        request.caseSensitive = true;
        LogSearchResult exact;
        const double ours = secondsOf([&] { exact = searchLogFile(request, noStop); });
        request.caseSensitive = false;
        LogSearchResult folded;
        const double caseInsensitive = secondsOf([&] { folded = searchLogFile(request, noStop); });
        if (exact.rowCount != grepCount || folded.rowCount != grepCount)
            state.SkipWithError("the searches disagree with grep");
        state.SetIterationTime(ours);
        state.counters["ratio_to_grep"] = ours / grep;
        state.counters["ci_ratio"] = caseInsensitive / ours;
        state.counters["gb_per_s"] = double(QFileInfo(path).size()) / double(1 << 30) / ours;
        state.counters["result_lines"] = double(exact.rowCount);
    }
    PeakAllocation peak;
    searchLogFile(request, noStop);
    state.counters["peak_mb"] = peak.peakBytes() / 1e6;
}

constexpr qint64 kOneRowBytes = qint64(256) << 20;

// A log of one row: the error at its start, then no line break.
QString oneRowLog()
{
    const QString path = QDir(GetTempDir()).filePath(QStringLiteral("tesmora-logfinder-bench-one-row.log"));
    if (QFileInfo(path).size() >= kOneRowBytes)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(kNeedle + ": ");
    const QByteArray chunk = QByteArray("Thread 1 advanced to log sequence (LGWR switch) ").repeated(20000);
    for (qint64 written = 0; written < kOneRowBytes; written += chunk.size())
        file.write(chunk);
    return path;
}

void BM_LogFinderOneRow(benchmark::State &state)
{
    const QString lines = generatedLog();
    const QString oneRow = oneRowLog();
    if (lines.isEmpty() || oneRow.isEmpty()) {
        state.SkipWithError("the logs cannot be written");
        return;
    }
    const std::atomic_bool noStop = false;
    LogSearchRequest request;
    request.text = QString::fromLatin1(kNeedle);
    request.caseSensitive = true;
    for (auto _ : state) {
        request.fileName = lines;
        const double withLines = secondsOf([&] { searchLogFile(request, noStop); });
        request.fileName = oneRow;
        LogSearchResult result;
        const double without = secondsOf([&] { result = searchLogFile(request, noStop); });
        if (result.rowCount != 1 || result.cutRows != 1)
            state.SkipWithError("the one row is not found cut");
        state.SetIterationTime(without);
        state.counters["one_row_ratio"] = (without / double(QFileInfo(oneRow).size())) / (withLines / double(QFileInfo(lines).size()));
    }
    PeakAllocation peak;
    searchLogFile(request, noStop);
    state.counters["peak_mb"] = peak.peakBytes() / 1e6;
}

} // namespace

BENCHMARK(BM_LogFinder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LogFinderOneRow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
