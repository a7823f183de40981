// A test-script file of a 100,000-line script with 500 parameters and 500 watches, saved and loaded.
// tst_roundtrip_ms: its lines built, encoded and written, then read, decoded and parsed back (target
// under 300 ms); script_roundtrip_ms: the same script text written and read as a plain script in the
// same run; tst_ratio = tst_roundtrip_ms / script_roundtrip_ms (target at most 1.5).
// run_overhead_ms: a run of "begin null; end;" through a test window on Demo (F8 to Execute on again)
// less the same block executed directly on the window's session (target at most 5 ms).
#include "core/files/ScriptFileFormat.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "plsql/testwindow/TestScriptFile.h"
#include "platform/editor/SyntaxEditor.h"

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int kScriptLines = 100000;
constexpr int kRows = 500;

TestScriptContent bigContent()
{
    TestScriptContent content;
    content.script.reserve(kScriptLines);
    for (int i = 0; i < kScriptLines; ++i)
        content.script.append(QStringLiteral("  v_total := v_total + :p%1 * %2; -- step %2").arg(i % kRows).arg(i));
    for (int i = 0; i < kRows; ++i) {
        TestParamRow row;
        row.Variable = QStringLiteral("p%1").arg(i);
        row.Type = tptInteger;
        row.Value = QString::number(i * 7);
        content.params.push_back(row);
        TestWatchRow watch;
        watch.VarName = QStringLiteral("v_total_%1").arg(i);
        watch.ID = QString::number(i + 1);
        watch.Parent_ID = i % 10 == 0 ? QString() : QString::number(i - i % 10 + 1);
        watch.ExtVarSettings = QStringLiteral("limit=10\r\norder=asc");
        content.watches.push_back(watch);
    }
    return content;
}

void writeFile(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeScriptText(text, {})) < 0)
        throw std::runtime_error("cannot write the benchmark's file");
}

QString readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the benchmark's file");
    return DecodeScriptFile(file.readAll(), true).text;
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

void BM_TestScriptRoundTrip(benchmark::State &state)
{
    QTemporaryDir folder;
    const TestScriptContent content = bigContent();
    const QString tstName = folder.filePath(QStringLiteral("big.tst"));
    const QString sqlName = folder.filePath(QStringLiteral("big.sql"));
    double tstMs = 0, scriptMs = 0;
    std::size_t parsed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        writeFile(tstName, TestScriptFileText(content));
        const TestScriptReadResult read = ReadTestScriptFileLines(splitLines(readFile(tstName)));
        tstMs += clock.nsecsElapsed() / 1e6;
        parsed += read.content.params.size() + read.content.watches.size();

        clock.restart();
        writeFile(sqlName, content.script.join(QStringLiteral("\r\n")));
        const QStringList plain = splitLines(readFile(sqlName));
        scriptMs += clock.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(plain);
    }
    if (parsed != std::size_t(state.iterations()) * 2 * kRows)
        state.SkipWithError("the file did not read back whole");
    const double runs = double(state.iterations());
    state.counters["tst_roundtrip_ms"] = tstMs / runs;
    state.counters["script_roundtrip_ms"] = scriptMs / runs;
    state.counters["tst_ratio"] = tstMs / scriptMs;
}

BENCHMARK(BM_TestScriptRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TestWindowRunOverhead(benchmark::State &state)
{
    constexpr int kRuns = 50;
    static DemoProgram *program = new DemoProgram;
    auto *window = new TFrmTestWindow(QStringLiteral("New"));
    window->ShowInMainWindow();
    window->SMSQLWinEditor().setText(QStringLiteral("begin null; end;"));
    OracleSql direct(window->windowSession());
    direct.setSql(QStringLiteral("begin null; end;"));
    double windowMs = 0, directMs = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer clock;
            clock.start();
            window->ExecuteSQL();
            windowMs += clock.nsecsElapsed() / 1e6;
            if (window->statusText() != QStringLiteral("Executed.")) {
                state.SkipWithError("the window's run failed");
                break;
            }
            // The window dropped its session after the block; the direct call gets it connected.
            window->windowSession()->connect();
            clock.restart();
            direct.execute();
            directMs += clock.nsecsElapsed() / 1e6;
            window->windowSession()->disconnect();
        }
    }
    const double runs = double(state.iterations()) * kRuns;
    state.counters["window_run_ms"] = windowMs / runs;
    state.counters["direct_run_ms"] = directMs / runs;
    state.counters["run_overhead_ms"] = (windowMs - directMs) / runs;
    window->RemoveCloseCheck();
    delete window->parentWidget();
    benchmark::DoNotOptimize(program);
}
BENCHMARK(BM_TestWindowRunOverhead)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
