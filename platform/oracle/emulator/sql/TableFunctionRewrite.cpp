#include "platform/oracle/emulator/sql/TableFunctionRewrite.h"

#include "platform/oracle/sql/SqlToken.h"

#include <array>

namespace {

// The packages whose functions give text to be read as lines, with the column of the lines.
struct LinesPackage
{
    QLatin1StringView name;
    QLatin1StringView column;
};
constexpr std::array<LinesPackage, 2> linesPackages{{{QLatin1StringView("DBMS_XPLAN"), QLatin1StringView("PLAN_TABLE_OUTPUT")},
                                                     {QLatin1StringView("DBMS_WORKLOAD_REPOSITORY"), QLatin1StringView("OUTPUT")}}};

const LinesPackage *linesPackage(const SqlToken &token)
{
    for (const LinesPackage &package : linesPackages) {
        if (token.isWord(package.name))
            return &package;
    }
    return nullptr;
}

} // namespace

QString TableFunctionRewrite::apply(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("XPLAN"), Qt::CaseInsensitive) && !sql.contains(QLatin1StringView("WORKLOAD"), Qt::CaseInsensitive))
        return sql;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    QString result;
    int copied = 0;
    for (int i = 0; i + 4 < tokens.size(); ++i) {
        // TABLE ( [SYS .] package . function [( ... )] )
        if (!tokens.at(i).isWord(QLatin1StringView("TABLE")) || !tokens.at(i + 1).isOperator(QLatin1StringView("(")))
            continue;
        int pos = i + 2;
        if (tokens.at(pos).isWord(QLatin1StringView("SYS")) && tokens.at(pos + 1).isOperator(QLatin1StringView(".")))
            pos += 2;
        const LinesPackage *package = pos + 2 < tokens.size() ? linesPackage(tokens.at(pos)) : nullptr;
        if (!package || !tokens.at(pos + 1).isOperator(QLatin1StringView(".")))
            continue;
        const int callStart = tokens.at(pos).offset;
        int close = pos + 3;
        int depth = 1;
        for (; close < tokens.size(); ++close) {
            if (tokens.at(close).isOperator(QLatin1StringView("(")))
                ++depth;
            else if (tokens.at(close).isOperator(QLatin1StringView(")")) && --depth == 0)
                break;
        }
        if (close == tokens.size())
            break;
        QString call = sql.mid(callStart, tokens.at(close).offset - callStart).trimmed();
        if (!call.endsWith(u')'))
            call += QStringLiteral("()");
        result += sql.mid(copied, tokens.at(i).offset - copied);
        // An empty line comes as NULL, as Oracle has no empty strings.
        result += QStringLiteral("(WITH RECURSIVE EMU_LINES (EMU_N, %2, EMU_REST) AS (SELECT 0, NULL, %1 || CHAR(10) "
                                 "UNION ALL SELECT EMU_N + 1, SUBSTR(EMU_REST, 1, INSTR(EMU_REST, CHAR(10)) - 1), "
                                 "SUBSTR(EMU_REST, INSTR(EMU_REST, CHAR(10)) + 1) FROM EMU_LINES WHERE LENGTH(EMU_REST) > 0) "
                                 "SELECT %2 FROM EMU_LINES WHERE EMU_N > 0)")
                      .arg(call, package->column);
        copied = tokens.at(close).offset + 1;
        i = close;
    }
    return result + sql.mid(copied);
}
