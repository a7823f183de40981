#pragma once

// The 1 MB package body the PL/SQL benchmarks work on, the program's lexer definition with its
// block checks, and the anchor every time is given against: a plain pass over the same text.

#include "platform/editor/plsql/PlsqlBlockChecks.h"
#include "platform/editor/plsql/PlsqlLexerDefinition.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace bench {

constexpr qsizetype kPackageBodyChars = 1024 * 1024;

// Routines of a package body in the forms people write: declarations, cursors, loops, CASE in SQL,
// comments and strings.
inline const QString &packageBody()
{
    static const QString text = [] {
        QString result = QStringLiteral("create or replace package body big_pkg is\n"
                                        "  -- state of the package\n  g_count pls_integer := 0;\n");
        for (int n = 0; result.size() < kPackageBodyChars; ++n) {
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

inline PlsqlLexerDefinition &lexerDefinition()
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
inline double anchorMs()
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
inline void report(benchmark::State &state, const char *name, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(state.iterations());
    const double anchor = anchorMs();
    state.counters[name] = ms;
    state.counters["anchor_ms"] = anchor;
    state.counters[std::string(name) + "_per_anchor"] = ms / anchor;
}

} // namespace bench
