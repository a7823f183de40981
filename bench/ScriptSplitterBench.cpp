// Splitting a 50 MB script into statements, against an anchor measured in the same run: one
// vectorised pass over the same text counting the characters the splitter stops at.
//   bytes_per_second  characters (UTF-16 units) of script split per second; the script is ASCII,
//                     so one byte each in the file (target at least 800 MB/s)
//   ratio_to_anchor   splitting speed / anchor speed (target at least 1.0)

#include "ProgramBenchmarkMain.h"
#include "Stopwatch.h"
#include "platform/oracle/script/ScriptScan.h"
#include "platform/oracle/script/ScriptSplitter.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>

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

// The anchor: SSE2 over 8 UTF-16 units at a time, counting the characters the splitter's scan
// stops at: ";", quotes, "/", "-" and line breaks. Its bits are counted inline, as the splitter
// counts its own (without POPCNT the builtin is a library call). The comparisons are written out,
// their constants held in registers: a loop over them read its constants from memory and ran a
// fifth to a third slower, depending on where the linker placed it, which flattered the splitter.
qsizetype countStopCharacters(QStringView text)
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    static constexpr char16_t stopCharacters[] = u";'\"/-\n\r";
    const auto is = [](__m128i units, char16_t c) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(qint16(c))); };
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(is(units, u';'), is(units, u'\'')), _mm_or_si128(is(units, u'"'), is(units, u'/'))),
            _mm_or_si128(_mm_or_si128(is(units, u'-'), is(units, u'\n')), is(units, u'\r')));
        count += ScriptScan::bitCount(unsigned(_mm_movemask_epi8(hits))) / 2;
    }
    for (; i < size; ++i)
        count += QStringView(stopCharacters).contains(QChar(chars[i]));
    return count;
}

// Splitter and anchor are timed alike: one untimed run of each first, then one timed run of each
// per iteration. The split's statement list is freed after its timer stops: freeing is the
// caller's, not part of splitting.
void BM_SplitScript(benchmark::State &state)
{
    const QString &text = script();
    benchmark::DoNotOptimize(countStopCharacters(text));
    const qsizetype statements = ScriptSplitter::split(text).size();
    double anchorSeconds = 0;
    double splitSeconds = 0;
    for (auto _ : state) {
        anchorSeconds += secondsOf([&] { benchmark::DoNotOptimize(countStopCharacters(text)); });
        QList<ScriptStatement> split;
        const double seconds = secondsOf([&] {
            split = ScriptSplitter::split(text);
            benchmark::DoNotOptimize(split.data());
        });
        splitSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetLabel("bytes = characters (UTF-16 units); one byte each in this ASCII script");
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["statements"] = double(statements);
    state.counters["anchor_bytes_per_second"] = double(state.iterations()) * double(text.size()) / anchorSeconds;
    state.counters["ratio_to_anchor"] = anchorSeconds / splitSeconds;
}

} // namespace

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

BENCHMARK(BM_SplitScript)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime()->ComputeStatistics("min", minimum);
int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv);
}
