// Splitting a 50 MB script into statements: megabytes per second (target 100 MB/s).

#include "platform/oracle/script/ScriptSplitter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype scriptChars = 50 * 1024 * 1024;

// A mix of what scripts hold: DML with literals and comments, q-quotes, a PL/SQL unit ending at a
// "/" line, PROMPT and REM lines, CR LF line ends.
const QString &script()
{
    static const QString text = [] {
        const QString block = QStringLiteral(
            "-- load the next batch\r\n"
            "insert into orders (id, customer, note) values (1, 'ACME; Ltd', 'it''s \"quoted\" -- not a comment');\r\n"
            "update orders set note = q'[a ; b / c]' where id = 1; /* done; really */\r\n"
            "prompt Creating the package body\r\n"
            "create or replace procedure touch_order(p_id number) is\r\n"
            "  v_count number;\r\n"
            "begin\r\n"
            "  select count(*) into v_count from orders where id = p_id; -- one row\r\n"
            "  update orders set touched = sysdate where id = p_id;\r\n"
            "end;\r\n"
            "/\r\n"
            "rem the end of this block\r\n"
            "select o.id, o.customer\r\n  from orders o\r\n where o.note like '%;%'\r\n order by 1;\r\n");
        QString result;
        result.reserve(scriptChars + block.size());
        while (result.size() < scriptChars)
            result += block;
        return result;
    }();
    return text;
}

void BM_SplitScript(benchmark::State &state)
{
    const QString &text = script();
    qsizetype statements = 0;
    for (auto _ : state) {
        const QList<ScriptStatement> split = ScriptSplitter::split(text);
        statements = split.size();
        benchmark::DoNotOptimize(split.data());
    }
    // The script as UTF-8 text on disk: one byte per character of this ASCII script.
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["statements"] = double(statements);
    state.counters["MB_per_s"] = benchmark::Counter(double(text.size()) / (1024.0 * 1024.0),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_SplitScript)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
