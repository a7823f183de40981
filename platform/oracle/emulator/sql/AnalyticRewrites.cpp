#include "platform/oracle/emulator/sql/AnalyticRewrites.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StatementParts.h"

#include <algorithm>
#include <optional>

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

// ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT] of tokens [from, to) as the
// aggregate's last three arguments: truncate, indicator, with count.
QString listaggOverflow(const StatementParts &parts, int from, int to)
{
    if (parts.wordAt(from, "ERROR") && from + 1 == to)
        return QStringLiteral("0, NULL, 0");
    int at = from;
    parts.expect(at, "TRUNCATE");
    QString indicator = QStringLiteral("'...'");
    if (at < to && parts.token(at).kind == SqlToken::String)
        indicator = parts.text(at, at + 1), ++at;
    bool withCount = true;
    if (at < to) {
        withCount = parts.wordAt(at, "WITH");
        if (!withCount)
            parts.expect(at, "WITHOUT");
        else
            ++at;
        parts.expect(at, "COUNT");
    }
    if (at != to)
        parts.expect(at, "WITHIN");
    return QStringLiteral("1, %1, %2").arg(indicator, withCount ? QStringLiteral("1") : QStringLiteral("0"));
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
        const int argumentsEnd = parts.find(pos + 2, [&parts](int at) { return parts.wordAt(at, "ON") && parts.wordAt(at + 1, "OVERFLOW"); });
        const QString overflow = argumentsEnd < close - 1 ? listaggOverflow(parts, argumentsEnd + 2, close - 1) : QStringLiteral("0, NULL, 0");
        const auto arguments = parts.items(pos + 2, std::min(argumentsEnd, close - 1));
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
        return QStringLiteral("ORA_LISTAGG(%1, %2, %3, %4, %5)")
            .arg(parts.text(arguments.first().first, arguments.first().second), separator, parts.text(keyFrom, keyTo),
                 descending ? QStringLiteral("1") : QStringLiteral("0"), overflow);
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

QString KeepDenseRank::rewrite(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("KEEP"), Qt::CaseInsensitive))
        return sql;
    QString result = sql;
    for (const char *function : {"MIN", "MAX", "SUM", "AVG", "COUNT"}) {
        result = rewriteCalls(result, function, [function](const StatementParts &parts, int pos, int &end) -> QString {
            const int close = parts.groupEnd(pos + 1);
            if (!parts.wordAt(close, "KEEP") || !parts.operatorAt(close + 1, "(") || !parts.wordAt(close + 2, "DENSE_RANK")
                || !(parts.wordAt(close + 3, "FIRST") || parts.wordAt(close + 3, "LAST")) || !parts.wordAt(close + 4, "ORDER")
                || !parts.wordAt(close + 5, "BY") || parts.wordAt(pos + 2, "DISTINCT"))
                return {};
            const int keepEnd = parts.groupEnd(close + 1);
            QStringList order;
            QStringList keys;
            for (auto [keyFrom, keyTo] : parts.items(close + 6, keepEnd - 1)) {
                bool descending = false;
                std::optional<bool> nullsFirst;
                while (keyTo - keyFrom > 1) {
                    if (parts.wordAt(keyTo - 1, "ASC") || parts.wordAt(keyTo - 1, "DESC")) {
                        descending = parts.wordAt(keyTo - 1, "DESC");
                        --keyTo;
                    } else if (parts.wordAt(keyTo - 2, "NULLS") && (parts.wordAt(keyTo - 1, "FIRST") || parts.wordAt(keyTo - 1, "LAST"))) {
                        nullsFirst = parts.wordAt(keyTo - 1, "FIRST");
                        keyTo -= 2;
                    } else {
                        break;
                    }
                }
                // Oracle sorts NULLs as the largest values unless told otherwise.
                order.append(QString(descending ? u'D' : u'A') + (nullsFirst.value_or(descending) ? u'F' : u'L'));
                keys.append(parts.text(keyFrom, keyTo));
            }
            if (keys.isEmpty())
                return {};
            end = keepEnd;
            const QString value = parts.operatorAt(pos + 2, "*") ? QStringLiteral("1") : parts.text(pos + 2, close - 1);
            return QStringLiteral("ORA_KEEP('%1', %2, '%3', %4, %5)")
                .arg(QLatin1StringView(function), parts.wordAt(close + 3, "LAST") ? QStringLiteral("1") : QStringLiteral("0"),
                     order.join(u','), value, keys.join(QLatin1StringView(", ")));
        });
    }
    return result;
}
