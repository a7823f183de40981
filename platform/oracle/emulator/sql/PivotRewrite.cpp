#include "platform/oracle/emulator/sql/PivotRewrite.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"

namespace {

bool startsClause(const StatementParts &parts, int at)
{
    if (parts.wordAt(at, "PIVOT"))
        return parts.operatorAt(at + 1, "(");
    return parts.wordAt(at, "UNPIVOT")
        && (parts.operatorAt(at + 1, "(")
            || ((parts.wordAt(at + 1, "INCLUDE") || parts.wordAt(at + 1, "EXCLUDE")) && parts.wordAt(at + 2, "NULLS")));
}

} // namespace

QString PivotRewrite::apply(const QString &sql, const QueryColumns &columns)
{
    if (!sql.contains(QLatin1StringView("PIVOT"), Qt::CaseInsensitive) || !columns)
        return sql;
    QString text = sql;
    for (;;) {
        const SqlTokens tokens = significantTokens(tokenizeSql(text));
        const StatementParts parts(text, tokens);
        int found = -1;
        for (int at = parts.size() - 1; at > 0 && found < 0; --at) {
            if (startsClause(parts, at))
                found = at;
        }
        if (found < 0)
            return text;
        text = PivotRewrite(text, tokens, columns).rewrite(found);
    }
}

PivotRewrite::PivotRewrite(const QString &sql, const SqlTokens &tokens, const QueryColumns &columns)
    : m_sql(sql)
    , m_tokens(tokens)
    , m_parts(m_sql, m_tokens)
    , m_columns(columns)
{
}

QString PivotRewrite::rewrite(int at)
{
    const StatementParts &parts = m_parts;
    const bool isPivot = parts.wordAt(at, "PIVOT");
    const int open = parts.operatorAt(at + 1, "(") ? at + 1 : at + 3;
    const int clauseEnd = parts.groupEnd(open);
    if (!parts.operatorAt(clauseEnd - 1, ")"))
        throw OracleError::fromCode(907, QStringLiteral("missing right parenthesis"), parts.offsetAt(clauseEnd));

    // The source before the clause: a table or a parenthesised query, maybe with an alias.
    int last = at - 1;
    if (parts.isName(last) && !parts.operatorAt(last - 1, ".")
        && (parts.operatorAt(last - 1, ")") || (parts.isName(last - 1) && !parts.wordAt(last - 1, "FROM") && !parts.wordAt(last - 1, "JOIN")))) {
        --last;
        if (parts.wordAt(last, "AS"))
            --last;
    }
    int first = last;
    if (parts.operatorAt(last, ")")) {
        for (int depth = 0; first >= 0; --first) {
            depth += parts.operatorAt(first, ")") - parts.operatorAt(first, "(");
            if (depth == 0)
                break;
        }
    } else {
        while (parts.operatorAt(first - 1, ".") && parts.isName(first - 2))
            first -= 2;
    }
    if (first < 0 || !(parts.isName(first) || parts.operatorAt(first, "(")))
        throw OracleError::fromCode(903, QStringLiteral("invalid table name"), parts.offsetAt(at));
    const QString source = parts.text(first, last + 1);
    const QString query = isPivot ? pivot(source, open + 1, clauseEnd - 1)
                                  : unpivot(source, parts.wordAt(at + 1, "INCLUDE"), open + 1, clauseEnd - 1);
    QString result = m_sql;
    const int from = parts.offsetAt(first);
    result.replace(from, parts.offsetAt(clauseEnd) - from, u'(' + query + QStringLiteral(") "));
    return result;
}

QString PivotRewrite::pivot(const QString &source, int first, int end) const
{
    const StatementParts &parts = m_parts;
    const int forAt = parts.find(first, [&](int at) { return at >= end || parts.wordAt(at, "FOR"); });
    const int inAt = parts.find(forAt, [&](int at) { return at >= end || parts.wordAt(at, "IN"); });
    if (forAt >= end || inAt >= end || !parts.operatorAt(inAt + 1, "("))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(std::min(inAt, end)));
    const QStringList forColumns = names(forAt + 1, inAt);
    QStringList used = forColumns;

    struct Aggregate
    {
        QString function;
        QString distinct;
        QString argument;
        QString alias;
    };
    QList<Aggregate> aggregates;
    for (auto [from, to] : parts.items(first, forAt)) {
        Aggregate aggregate;
        if (to - from >= 2 && parts.isName(to - 1) && (parts.operatorAt(to - 2, ")") || parts.wordAt(to - 2, "AS"))) {
            aggregate.alias = parts.token(to - 1).name();
            to -= parts.wordAt(to - 2, "AS") ? 2 : 1;
        }
        if (!parts.operatorAt(from + 1, "(") || parts.groupEnd(from + 1) != to)
            throw OracleError::fromCode(56902, QStringLiteral("expect aggregate function inside pivot operation"), parts.offsetAt(from));
        aggregate.function = parts.text(from, from + 1);
        int argument = from + 2;
        if (parts.wordAt(argument, "DISTINCT")) {
            aggregate.distinct = QStringLiteral("DISTINCT ");
            ++argument;
        }
        aggregate.argument = parts.operatorAt(argument, "*") ? QStringLiteral("1") : parts.text(argument, to - 1);
        for (int at = argument; at < to - 1; ++at) {
            if (parts.isName(at) && !parts.operatorAt(at + 1, "("))
                used.append(parts.token(at).name());
        }
        aggregates.append(aggregate);
    }

    const QStringList others = otherColumns(source, used);
    QStringList columns = others;
    const int valuesEnd = parts.groupEnd(inAt + 1);
    for (auto [from, to] : parts.items(inAt + 2, valuesEnd - 1)) {
        QString alias;
        if (to - from >= 2 && parts.isName(to - 1) && parts.token(to - 2).kind != SqlToken::Operator) {
            alias = parts.token(to - 1).name();
            to -= parts.wordAt(to - 2, "AS") ? 2 : 1;
        } else if (to - from >= 2 && parts.isName(to - 1) && parts.operatorAt(to - 2, ")") && parts.operatorAt(from, "(")) {
            alias = parts.token(to - 1).name();
            --to;
        }
        QList<std::pair<int, int>> values = {{from, to}};
        if (parts.operatorAt(from, "(") && parts.groupEnd(from) == to && forColumns.size() > 1)
            values = parts.items(from + 1, to - 1);
        if (values.size() != forColumns.size())
            throw OracleError::fromCode(1748, QStringLiteral("only simple column names allowed here"), parts.offsetAt(from));
        QStringList conditions;
        QStringList texts;
        for (int i = 0; i < values.size(); ++i) {
            const QString value = parts.text(values.at(i).first, values.at(i).second);
            conditions.append(QStringLiteral("%1 = %2").arg(quotedIdentifier(forColumns.at(i)), value));
            texts.append(value);
        }
        const QString name = alias.isEmpty() ? texts.join(u'_') : alias;
        for (const Aggregate &aggregate : std::as_const(aggregates)) {
            columns.append(QStringLiteral("%1(%2CASE WHEN %3 THEN %4 END) AS %5")
                               .arg(aggregate.function, aggregate.distinct, conditions.join(QLatin1StringView(" AND ")), aggregate.argument,
                                    quotedIdentifier(aggregate.alias.isEmpty() ? name : name + u'_' + aggregate.alias)));
        }
    }
    QString query = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1StringView(", ")), source);
    if (!others.isEmpty())
        query += QStringLiteral(" GROUP BY ") + others.join(QLatin1StringView(", "));
    return query;
}

QString PivotRewrite::unpivot(const QString &source, bool includeNulls, int first, int end) const
{
    const StatementParts &parts = m_parts;
    const int forAt = parts.find(first, [&](int at) { return at >= end || parts.wordAt(at, "FOR"); });
    const int inAt = parts.find(forAt, [&](int at) { return at >= end || parts.wordAt(at, "IN"); });
    if (forAt >= end || inAt >= end || !parts.operatorAt(inAt + 1, "("))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), parts.offsetAt(std::min(inAt, end)));
    const QStringList valueColumns = names(first, forAt);
    const QStringList nameColumns = names(forAt + 1, inAt);
    if (nameColumns.size() != 1)
        throw OracleError::fromCode(3001, UnsupportedConstruct::message(QStringLiteral("UNPIVOT with several name columns")),
                                    parts.offsetAt(forAt));

    QStringList used;
    QStringList rows;
    QList<QStringList> cases(valueColumns.size());
    const int listEnd = parts.groupEnd(inAt + 1);
    for (const auto &[from, to] : parts.items(inAt + 2, listEnd - 1)) {
        // Clang before 16 lets no lambda name a structured binding: the end is captured as a copy.
        const int as = parts.find(from, [&parts, itemEnd = to](int at) { return at >= itemEnd || parts.wordAt(at, "AS"); });
        const QStringList columns = names(from, as);
        if (columns.size() != valueColumns.size())
            throw OracleError::fromCode(1748, QStringLiteral("only simple column names allowed here"), parts.offsetAt(from));
        const QString name = as < to ? parts.text(as + 1, to) : sqlLiteral(columns.join(u'_'));
        const int row = int(rows.size()) + 1;
        rows.append(row == 1 ? QStringLiteral("SELECT 1 AS EMU_UNPIVOT_ROW, %1 AS EMU_UNPIVOT_NAME").arg(name)
                             : QStringLiteral("SELECT %1, %2").arg(row).arg(name));
        for (int i = 0; i < columns.size(); ++i)
            cases[i].append(QStringLiteral("WHEN %1 THEN %2").arg(row).arg(quotedIdentifier(columns.at(i))));
        used += columns;
    }
    QStringList columns = otherColumns(source, used);
    columns.append(QStringLiteral("EMU_UNPIVOT.EMU_UNPIVOT_NAME AS ") + quotedIdentifier(nameColumns.first()));
    QStringList nulls;
    for (int i = 0; i < valueColumns.size(); ++i) {
        columns.append(QStringLiteral("CASE EMU_UNPIVOT.EMU_UNPIVOT_ROW %1 END AS %2").arg(cases.at(i).join(u' '), quotedIdentifier(valueColumns.at(i))));
        nulls.append(quotedIdentifier(valueColumns.at(i)) + QStringLiteral(" IS NULL"));
    }
    // CROSS JOIN keeps the source as the outer loop: a source row's rows come together.
    const QString query = QStringLiteral("SELECT %1 FROM %2 CROSS JOIN (%3) EMU_UNPIVOT")
                              .arg(columns.join(QLatin1StringView(", ")), source, rows.join(QLatin1StringView(" UNION ALL ")));
    if (includeNulls)
        return query;
    return QStringLiteral("SELECT * FROM (%1) WHERE NOT (%2)").arg(query, nulls.join(QLatin1StringView(" AND ")));
}

QStringList PivotRewrite::otherColumns(const QString &source, const QStringList &used) const
{
    QStringList others;
    for (const QString &column : m_columns(QStringLiteral("SELECT * FROM ") + source)) {
        if (!used.contains(column))
            others.append(quotedIdentifier(column));
    }
    return others;
}

QStringList PivotRewrite::names(int first, int end) const
{
    QStringList result;
    if (m_parts.operatorAt(first, "(")) {
        for (const auto &[from, to] : m_parts.items(first + 1, m_parts.groupEnd(first) - 1))
            result.append(m_parts.token(from).name());
    } else if (first < end) {
        result.append(m_parts.token(first).name());
    }
    return result;
}
