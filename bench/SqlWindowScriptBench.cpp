// A script of 10,000 statements (INSERTs, every 1,000th a query) run by the SQL window on the Demo
// database, against the same statements sent as bare driver calls on the same session in the same
// run. Both are timed in alternating rounds and the fastest round of each counts, so that a burst of
// load on the machine during one of them does not decide the ratio:
//   overhead_ratio  window run time / bare driver calls time (target: overhead under 20%, so < 1.2)
//   max_stall_ms    the longest the event loop went without serving a 5 ms timer during the window's
//                   run (target under 50 ms)
#include "platform/editor/SyntaxEditor.h"
#include "sqlwindows/QueryResultPages.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include "core/system/GuiStallMeter.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr int kStatements = 10'000;
constexpr int kQueryEvery = 1'000;

QStringList scriptStatements()
{
    QStringList statements;
    statements.reserve(kStatements);
    for (int i = 0; i < kStatements; ++i) {
        statements << ((i + 1) % kQueryEvery == 0
                           ? QStringLiteral("select id, note from bench_log where id > %1").arg(i - 50)
                           : QStringLiteral("insert into bench_log (id, note) values (%1, 'statement %1')").arg(i));
    }
    return statements;
}

constexpr int kRounds = 3;

double bareSeconds(DemoProgram &program, const QStringList &statements)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &statement : statements)
        program.bare(statement);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    program.bare(QStringLiteral("rollback"));
    return seconds;
}

struct WindowRun
{
    double seconds = 0;
    qint64 maxStallMs = 0;
    qsizetype pages = 0;
};

WindowRun windowRun(DemoProgram &program, const QString &script)
{
    auto *window = new TFrmSQLWindow();
    window->ShowInMainWindow();
    window->editor().setText(script);
    QApplication::processEvents();

    WindowRun run;
    GuiStallMeter stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    window->ExecuteNonStop();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    stalls.stop();
    run.maxStallMs = stalls.maxStallMs();

    run.pages = window->resultPages().count();
    program.bare(QStringLiteral("rollback"));
    window->RemoveCloseCheck();
    delete window->parentWidget();
    QApplication::processEvents();
    return run;
}

void BM_SqlWindowScript(benchmark::State &state)
{
    static DemoProgram *program = [] {
        auto *demo = new DemoProgram;
        demo->bare(QStringLiteral("create table bench_log (id number, note varchar2(100))"));
        return demo;
    }();
    const QStringList statements = scriptStatements();
    const QString script = statements.join(QStringLiteral(";\n")) + u';';
    for (auto _ : state) {
        double bare = std::numeric_limits<double>::max();
        WindowRun fastest{std::numeric_limits<double>::max()};
        qint64 maxStallMs = 0;
        for (int round = 0; round < kRounds; ++round) {
            bare = std::min(bare, bareSeconds(*program, statements));
            const WindowRun run = windowRun(*program, script);
            if (run.pages != 2 * (kStatements / kQueryEvery)) {
                state.SkipWithError("the script did not give one page per query and one log page between them");
                return;
            }
            if (run.seconds < fastest.seconds)
                fastest = run;
            maxStallMs = std::max(maxStallMs, run.maxStallMs);
        }
        state.SetIterationTime(fastest.seconds);
        state.counters["bare_s"] = bare;
        state.counters["window_s"] = fastest.seconds;
        state.counters["overhead_ratio"] = fastest.seconds / bare;
        state.counters["max_stall_ms"] = double(maxStallMs);
    }
}
BENCHMARK(BM_SqlWindowScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
