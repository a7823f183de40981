// A script of 10,000 statements (INSERTs, every 1,000th a query) run by the SQL window on the Demo
// database, against the same statements sent as bare driver calls on the same session in the same
// run:
//   overhead_ratio  window run time / bare driver calls time (target: overhead under 20%, so < 1.2)
//   max_stall_ms    the longest the event loop went without serving a 5 ms timer during the window's
//                   run (target under 50 ms)
#include "platform/editor/SyntaxEditor.h"
#include "sqlwindows/QueryResultPages.h"
#include "sqlwindows/TFrmSQLWindow.h"

#include "DemoProgram.h"
#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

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
        QElapsedTimer timer;
        timer.start();
        for (const QString &statement : statements)
            program->bare(statement);
        const double bareSeconds = double(timer.nsecsElapsed()) / 1e9;
        program->bare(QStringLiteral("rollback"));

        auto *window = new TFrmSQLWindow();
        window->ShowInMainWindow();
        window->editor().setText(script);
        QApplication::processEvents();

        qint64 maxStallMs = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxStallMs = std::max(maxStallMs, sinceTick.restart() - ticker.interval());
        });
        sinceTick.start();
        ticker.start();
        timer.restart();
        window->ExecuteNonStop();
        const double windowSeconds = double(timer.nsecsElapsed()) / 1e9;
        ticker.stop();
        maxStallMs = std::max(maxStallMs, sinceTick.elapsed() - ticker.interval());

        const int pages = window->resultPages().count();
        program->bare(QStringLiteral("rollback"));
        window->RemoveCloseCheck();
        delete window->parentWidget();
        QApplication::processEvents();

        if (pages != 2 * (kStatements / kQueryEvery))
            state.SkipWithError("the script did not give one page per query and one log page between them");
        state.SetIterationTime(windowSeconds);
        state.counters["bare_s"] = bareSeconds;
        state.counters["window_s"] = windowSeconds;
        state.counters["overhead_ratio"] = windowSeconds / bareSeconds;
        state.counters["max_stall_ms"] = double(maxStallMs);
    }
}
BENCHMARK(BM_SqlWindowScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
