// A test window's Step Over on the Demo database, as the debugger's controller runs it: the
// breakpoints sent, one continue round trip on the debugger's worker, the call stack and the
// server's breakpoint list read for the grids. step_ms is that whole command (target < 30 ms);
// raw_step_ms is the bare round-trip statement on the same sessions in the same run, and
// step_ratio their ratio (target <= 3).

#include "DemoDebugRun.h"
#include "GuiBenchmarkMain.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void StepOverWithGrids(benchmark::State &state)
{
    // A line the loop never reaches: the grid has a row, the run never stops there.
    DemoDebugRun run(QStringLiteral("declare\n  n number := 0;\nbegin\n  while n >= 0 loop\n    n := n + 1;\n  end loop;\n"
                                    "  n := -1;\nend;"),
                     5);
    DebugController &controller = run.controller;

    DebugRuntimeInfo raw;
    raw.stackdepth = 1;
    qint64 stepNs = 0;
    qint64 rawNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        controller.command(DebugController::Command::StepOver);
        run.waitUntilStopped();
        stepNs += timer.nsecsElapsed();
        timer.start();
        DebugServerCalls(run.debugger).synchContinue(raw, 32, false);
        rawNs += timer.nsecsElapsed();
    }
    const double iterations = double(state.iterations());
    state.counters["step_ms"] = double(stepNs) / 1e6 / iterations;
    state.counters["raw_step_ms"] = double(rawNs) / 1e6 / iterations;
    state.counters["step_ratio"] = double(stepNs) / double(rawNs);
}
BENCHMARK(StepOverWithGrids)->UseRealTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
