#include "platform/oracle/emulator/AnalyticRewrites.h"

#include "platform/oracle/emulator/StatementParts.h"

namespace {

// Applies `replace` to each call of `function` from the last to the first, so that offsets hold.
template<typename Replace>
QString rewriteCalls(const QString &sql, const char *function, Replace replace)
{
    if (!sql.contains(QLatin1StringView(function), Qt::CaseInsensitive))
        return sql;
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    const StatementParts parts(sql, tokens);
    QString result = sql;
    for (int pos = parts.size() - 1; pos >= 0; --pos) {
        if (!parts.wordAt(pos, function) || !parts.operatorAt(pos + 1, "("))
            continue;
        int end = pos;
        const QString replacement = replace(parts, pos, end);
        if (end == pos)
            continue;
        const int from = parts.offsetAt(pos);
        const int to = end < parts.size() ? parts.offsetAt(end) : int(sql.size());
        result.replace(from, to - from, replacement + u' ');
    }
    return result;
}

} // namespace

QString ListaggWithinGroup::rewrite(const QString &sql)
{
    return rewriteCalls(sql, "LISTAGG", [](const StatementParts &parts, int pos, int &end) -> QString {
        const int close = parts.groupEnd(pos + 1);
        if (!parts.wordAt(close, "WITHIN") || !parts.wordAt(close + 1, "GROUP") || !parts.operatorAt(close + 2, "(")
            || !parts.wordAt(close + 3, "ORDER") || !parts.wordAt(close + 4, "BY"))
            return {};
        const int orderEnd = parts.groupEnd(close + 2);
        const auto arguments = parts.items(pos + 2, close - 1);
        const auto keys = parts.items(close + 5, orderEnd - 1);
        if (arguments.isEmpty() || keys.isEmpty())
            return {};
        auto [keyFrom, keyTo] = keys.first();
        bool descending = false;
        for (int at = keyFrom; at < keyTo; ++at) {
            if (parts.wordAt(at, "ASC") || parts.wordAt(at, "DESC") || parts.wordAt(at, "NULLS")) {
                descending = parts.wordAt(at, "DESC");
                keyTo = at;
                break;
            }
        }
        end = orderEnd;
        const QString separator = arguments.size() > 1 ? parts.text(arguments.at(1).first, arguments.at(1).second) : QStringLiteral("NULL");
        return QStringLiteral("ORA_LISTAGG(%1, %2, %3, %4)")
            .arg(parts.text(arguments.first().first, arguments.first().second), separator, parts.text(keyFrom, keyTo),
                 descending ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString RatioToReport::rewrite(const QString &sql)
{
    return rewriteCalls(sql, "RATIO_TO_REPORT", [](const StatementParts &parts, int pos, int &end) -> QString {
        const int close = parts.groupEnd(pos + 1);
        if (!parts.wordAt(close, "OVER") || !parts.operatorAt(close + 1, "("))
            return {};
        end = parts.groupEnd(close + 1);
        const QString expression = parts.text(pos + 2, close - 1);
        return QStringLiteral("(%1) / SUM(%1) OVER %2").arg(expression, parts.text(close + 1, end));
    });
}
