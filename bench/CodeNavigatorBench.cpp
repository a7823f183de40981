// The code navigator over a 1 MB package body.
// fingerprint_ms: the declarations' fingerprint after an edit inside a routine that changes no
// declaration (the analysis itself already complete; target under 5 ms).
// rebuild_ms: the tree built from the analysis and handed to the navigator's model, best iteration
// (target under 50 ms).
// ranges_walk_ms: one walk of the analysis's ranges in the same run, reading each range's rule and
// copying the name of each declaration range, best of 20; rebuild_ratio = rebuild_ms / ranges_walk_ms
// (target at most 3).

#include "BigPackageBody.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "plsql/navigator/CodeNavigatorModel.h"

#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

double msPerIteration(const benchmark::State &state, Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
}

PlsqlAnalysis &analysedBody()
{
    static PlsqlAnalysis *analysis = [] {
        auto *created = new PlsqlAnalysis(bench::lexerDefinition());
        created->setText(bench::packageBody());
        created->complete();
        return created;
    }();
    return *analysis;
}

bool isDeclaration(BlockRuleKind kind)
{
    switch (kind) {
    case BlockRuleKind::Variable:
    case BlockRuleKind::ConstantStart:
    case BlockRuleKind::FunctionStart:
    case BlockRuleKind::TypeStart:
    case BlockRuleKind::CursorStart:
        return true;
    default:
        return false;
    }
}

double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of 20 walks, as the rebuild's time is its best iteration: both then stand for the work,
// not for what else the machine did meanwhile.
double rangesWalkMs(PlsqlAnalysis &analysis)
{
    double best = std::numeric_limits<double>::max();
    qsizetype names = 0;
    for (int round = 0; round < 20; ++round) {
        const auto start = Clock::now();
        for (const TextRange &range : analysis.ranges()) {
            if (isDeclaration(range.rule->kind))
                names += analysis.tokenText(range.firstToken).toString().size();
        }
        best = std::min(best, elapsedMs(start));
    }
    benchmark::DoNotOptimize(names);
    return best;
}

void BM_Fingerprint(benchmark::State &state)
{
    PlsqlAnalysis &analysis = analysedBody();
    const QString before = CodeNavigatorTree::fingerprint(analysis);
    // A keystroke in a routine's statements, the middle of the body.
    const int offset = int(analysis.text().indexOf(QStringLiteral("v_total := v_total"), analysis.text().size() / 2)) + 3;
    bool insert = true;
    Clock::duration elapsed{};
    for (auto _ : state) {
        analysis.replace(offset, insert ? 0 : 1, insert ? u"x" : u"");
        insert = !insert;
        analysis.complete();
        const auto start = Clock::now();
        const QString fingerprint = CodeNavigatorTree::fingerprint(analysis);
        elapsed += Clock::now() - start;
        if (fingerprint != before)
            state.SkipWithError("an edit inside a routine changed the fingerprint");
    }
    state.counters["fingerprint_ms"] = msPerIteration(state, elapsed);
}

void BM_Rebuild(benchmark::State &state)
{
    PlsqlAnalysis &analysis = analysedBody();
    CodeNavigatorModel model;
    size_t nodes = 0;
    double rebuildMs = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const auto start = Clock::now();
        CodeNavigatorTree tree = CodeNavigatorTree::build(analysis);
        nodes = tree.nodes().size();
        model.setTree(std::move(tree), &analysis);
        rebuildMs = std::min(rebuildMs, elapsedMs(start));
    }
    const double walkMs = rangesWalkMs(analysis);
    state.counters["rebuild_ms"] = rebuildMs;
    state.counters["ranges_walk_ms"] = walkMs;
    state.counters["rebuild_ratio"] = rebuildMs / walkMs;
    state.counters["nodes"] = double(nodes);
    state.counters["ranges"] = double(analysis.ranges().size());
}

} // namespace

BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
