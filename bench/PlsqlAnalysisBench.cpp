// The PL/SQL analysis of a 1 MB package body: full analysis (target under 50 ms), one keystroke in
// an editor showing it (re-analysis and restyle of the visible part, target under 5 ms) and the
// analysis's memory (target under 20 bytes per character). Each time is also given as a ratio to
// its anchor, a plain pass over the same text measured in the same run.

#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/editor/plsql/PlsqlBlockChecks.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr qsizetype kTextChars = 1024 * 1024;

// Routines of a package body in the forms people write: declarations, cursors, loops, CASE in SQL,
// comments and strings.
const QString &packageBody()
{
    static const QString text = [] {
        QString result = QStringLiteral("create or replace package body big_pkg is\n"
                                        "  -- state of the package\n  g_count pls_integer := 0;\n");
        for (int n = 0; result.size() < kTextChars; ++n) {
            result += QStringLiteral(
                          "\n  /* Reads the orders of one customer and totals them. */\n"
                          "  function total_%1(p_customer in number, p_from date default sysdate - 30) return number is\n"
                          "    cursor c_orders(p_id number) is\n"
                          "      select o.id, o.amount, case when o.status = 'X' then 0 else 1 end as open_flag\n"
                          "        from orders o\n       where o.customer_id = p_id and o.created >= p_from;\n"
                          "    v_total number(12, 2) := 0;\n    v_row c_orders%rowtype;\n"
                          "  begin\n    for r in c_orders(p_customer) loop\n"
                          "      if r.open_flag = 1 then\n        v_total := v_total + nvl(r.amount, 0) * 1.5e0;\n"
                          "      elsif r.amount < 0 then\n        raise_application_error(-20001, 'negative amount: ' || r.id);\n"
                          "      end if;\n    end loop;\n    g_count := g_count + 1;\n    return v_total;\n"
                          "  exception\n    when no_data_found then\n      return 0;\n  end total_%1;\n")
                          .arg(n);
        }
        result += QStringLiteral("end big_pkg;\n/\n");
        return result;
    }();
    return text;
}

PlsqlLexerDefinition &definition()
{
    static PlsqlLexerDefinition *lexer = [] {
        auto words = std::make_shared<const PlsqlWords>(
            readWordList(QStringLiteral(":/editor/plsql_reserved_words.txt")),
            readWordList(QStringLiteral(":/codeassist/datatypes.txt")));
        auto *created = new PlsqlLexerDefinition(std::move(words));
        attachStandardBlockChecks(*created);
        return created;
    }();
    return *lexer;
}

// The anchor: one pass that reads every character and folds its case, as any lexer must.
double anchorMs()
{
    const QString &text = packageBody();
    const auto start = std::chrono::steady_clock::now();
    qsizetype letters = 0;
    for (int round = 0; round < 5; ++round) {
        for (QChar c : text)
            letters += c.toLower() != c ? 1 : 0;
    }
    benchmark::DoNotOptimize(letters);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 5;
}

// Per-iteration milliseconds of a timed loop, with its anchor and their ratio, under `name`.
void report(benchmark::State &state, const char *name, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    const double anchor = anchorMs();
    state.counters[name] = ms;
    state.counters["anchor_ms"] = anchor;
    state.counters[std::string(name) + "_per_anchor"] = ms / anchor;
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
