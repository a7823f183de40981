// The PL/SQL analysis of a 1 MB package body: full analysis (target under 50 ms), one keystroke in
// an editor showing it (re-analysis and restyle of the visible part, target under 5 ms) and the
// analysis's memory (target under 20 bytes per character). Each time is also given as a ratio to
// its anchor, a plain pass over the same text measured in the same run.

#include "BigPackageBody.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include "GuiBenchmarkMain.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using bench::packageBody;

PlsqlLexerDefinition &definition()
{
    return bench::lexerDefinition();
}

using bench::report;

void BM_FullAnalysis(benchmark::State &state)
{
    const QString &text = packageBody();
    size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PlsqlAnalysis analysis(definition());
        analysis.setText(text);
        analysis.complete();
        bytes = size_t(analysis.text().capacity()) * sizeof(QChar)
            + analysis.tokens().capacity() * sizeof(PlsqlToken) + analysis.ranges().capacity() * sizeof(TextRange);
        benchmark::DoNotOptimize(analysis.ranges().data());
    }
    report(state, "full_analysis_ms", std::chrono::steady_clock::now() - start);
    state.counters["bytes_per_char"] = double(bytes) / double(text.size());
}

void BM_Keystroke(benchmark::State &state)
{
    SyntaxEditor editor;
    editor.resize(1000, 800);
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &definition());
    editor.setText(packageBody());
    // The window shows a routine in the middle; the user types in a name there.
    const int line = editor.lines() / 2;
    editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, line - 20);
    const int offset = int(packageBody().indexOf(QStringLiteral("v_total := v_total"),
                                                 charOffsetFromLineColumn(editor, {line, 1})));
    const long position = positionFromCharOffset(editor, offset + 3);
    const long visibleEnd = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line + 40));
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    bool insert = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (insert)
            editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, position, "x");
        else
            editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, position, 1L);
        insert = !insert;
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, lineStartPosition(editor, position), visibleEnd);
    }
    report(state, "keystroke_ms", std::chrono::steady_clock::now() - start);
}

} // namespace

BENCHMARK(BM_FullAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
