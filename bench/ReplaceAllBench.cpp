// Replace All of 100,000 matches in a 5 MB PL/SQL text in a highlighted editor, as one undo step.
// Target: under 1 s (`replace_all_ms`).

#include "BigPackageBody.h"
#include "GuiBenchmarkMain.h"
#include "platform/editor/EditorSearch.h"
#include "platform/editor/SyntaxEditor.h"

namespace {

// 100,000 lines of 50 characters, one "employees" each.
QString fiveMegabytes()
{
    QString text;
    text.reserve(100000 * 51);
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("select e.id, e.name, e.job from employees e where 1=1\n");
    return text;
}

void BM_ReplaceAll(benchmark::State &state)
{
    const QString text = fiveMegabytes();
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &bench::lexerDefinition());
    std::chrono::steady_clock::duration elapsed{};
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        replaced = EditorSearch(editor, QStringLiteral("employees"), {}).replaceAll(QStringLiteral("staff"));
        elapsed += std::chrono::steady_clock::now() - start;
    }
    state.counters["replaced"] = replaced;
    state.counters["text_mb"] = double(text.size()) / 1e6;
    state.counters["replace_all_ms"] = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
