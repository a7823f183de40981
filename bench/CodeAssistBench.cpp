// What the code assistant asks at a caret in a 1 MB package body: the variable under the caret
// (CheckInCodeVariables) and the tables of the statement (GetAliases). Targets: under 1 ms while
// the text is unchanged (results come from the per-revision cache), under 10 ms after one keystroke
// (re-analysis included). Each time is also given as a ratio to its anchor, a plain pass over the
// same text measured in the same run.

#include "BigPackageBody.h"
#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/analysis/TableAliases.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <QCoreApplication>

namespace {

struct CaretAsk
{
    PlsqlAnalysis analysis{bench::lexerDefinition()};
    int caret = 0;     // in the WHERE clause of a cursor in the middle of the text
    int typingAt = 0;  // in a statement of the same routine's body

    CaretAsk()
    {
        const QString &text = bench::packageBody();
        analysis.setText(text);
        const qsizetype middle = text.indexOf(QLatin1String("function total_"), text.size() / 2);
        caret = int(text.indexOf(QLatin1String("o.customer_id"), middle));
        typingAt = int(text.indexOf(QLatin1String("g_count := g_count"), middle)) + 3;
    }

    void ask()
    {
        QString owner, name, dop;
        benchmark::DoNotOptimize(CheckInCodeVariables(analysis, caret, QStringLiteral("v_total"), false, owner, name, dop));
        TablesAliasesList aliases;
        bool withWith = false;
        GetAliases(analysis, caret, aliases, withWith);
        benchmark::DoNotOptimize(aliases.data());
    }
};

void BM_UnchangedRevision(benchmark::State &state)
{
    CaretAsk asked;
    asked.ask();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        asked.ask();
    bench::report(state, "unchanged_revision_ms", std::chrono::steady_clock::now() - start);
}

void BM_AfterKeystroke(benchmark::State &state)
{
    CaretAsk asked;
    asked.ask();
    bool insert = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (insert)
            asked.analysis.replace(asked.typingAt, 0, u"x");
        else
            asked.analysis.replace(asked.typingAt, 1, u"");
        insert = !insert;
        asked.ask();
    }
    bench::report(state, "after_keystroke_ms", std::chrono::steady_clock::now() - start);
}

} // namespace

BENCHMARK(BM_UnchangedRevision)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_AfterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
