#include "platform/oracle/emulator/sql/GroupingSetsRewrite.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/emulator/sql/RowLimitClause.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sql/StatementParts.h"

#include <QSet>
#include <algorithm>

namespace {

const QLatin1StringView setColumn("EMU_GROUPING_SET");
constexpr int maxCubeColumns = 12;

// Calls whose arguments read the rows of a group, not its grouped values.
bool isAggregate(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"), QStringLiteral("MAX"),
        QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"), QStringLiteral("LISTAGG"),
        QStringLiteral("ORA_LISTAGG"), QStringLiteral("ORA_KEEP"), QStringLiteral("GROUP_CONCAT"), QStringLiteral("TOTAL")};
    return names.contains(name);
}

QString tokenKey(const SqlToken &token)
{
    return token.kind == SqlToken::Word ? token.text.toUpper() : token.text;
}

QList<int> merged(const QList<int> &a, const QList<int> &b)
{
    QList<int> result = a + b;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString numberList(const QList<int> &numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts.append(QString::number(number));
    return texts.join(QLatin1StringView(", "));
}

// Whether [first, end) is one parenthesised group.
bool wrapped(const StatementParts &parts, int first, int end)
{
    return parts.operatorAt(first, "(") && parts.groupEnd(first) == end;
}

bool hasGroupingOperator(const QString &sql, const SqlTokens &tokens, int first, int end)
{
    const StatementParts at(sql, tokens);
    int depth = 0;
    for (int pos = first; pos < end; ++pos) {
        depth += at.operatorAt(pos, "(") - at.operatorAt(pos, ")");
        if (depth == 0 && (((at.wordAt(pos, "ROLLUP") || at.wordAt(pos, "CUBE")) && at.operatorAt(pos + 1, "("))
                           || (at.wordAt(pos, "GROUPING") && at.wordAt(pos + 1, "SETS"))))
            return true;
    }
    return false;
}

struct Edit
{
    int from; // character offsets
    int to;
    QString text;
};

} // namespace

QString GroupingSetsRewrite::apply(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("ROLLUP"), Qt::CaseInsensitive) && !sql.contains(QLatin1StringView("CUBE"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1StringView("GROUPING"), Qt::CaseInsensitive))
        return sql;
    QString text = sql;
    // Inner blocks first: each pass rewrites the last block that still groups by sets.
    for (;;) {
        const SqlTokens tokens = significantTokens(tokenizeSql(text));
        int found = -1;
        for (int i = int(tokens.size()) - 1; i >= 0 && found < 0; --i) {
            if (!tokens.at(i).isWord(QLatin1StringView("SELECT")))
                continue;
            const QueryBlock block(tokens, i);
            if (block.start(QueryBlock::GroupBy) >= 0
                && hasGroupingOperator(text, tokens, block.contentStart(QueryBlock::GroupBy), block.contentEnd(QueryBlock::GroupBy)))
                found = i;
        }
        if (found < 0)
            return text;
        text = GroupingSetsRewrite(text, tokens).rewrite(found);
    }
}

GroupingSetsRewrite::GroupingSetsRewrite(const QString &sql, const SqlTokens &tokens)
    : m_sql(sql)
    , m_tokens(tokens)
{
}

QString GroupingSetsRewrite::rewrite(int selectIndex)
{
    const QueryBlock block(m_tokens, selectIndex);
    const StatementParts at(m_sql, m_tokens);
    const auto offsetAfter = [this](int index) -> int { return m_tokens.at(index).offset + int(m_tokens.at(index).text.size()); };
    const auto rangeEdit = [&](int first, int end, const QString &text) { return Edit{m_tokens.at(first).offset, offsetAfter(end - 1), text}; };

    m_sets = {Set{}};
    const int groupFirst = block.contentStart(QueryBlock::GroupBy);
    const int groupEnd = block.contentEnd(QueryBlock::GroupBy);
    for (const auto &[first, end] : QueryBlock::splitAtCommas(m_tokens, groupFirst, groupEnd)) {
        const QList<Set> item = itemSets(first, end);
        QList<Set> product;
        for (const Set &before : std::as_const(m_sets)) {
            for (const Set &set : item)
                product.append(merged(before, set));
        }
        m_sets = product;
    }
    if (block.start(QueryBlock::From) < 0)
        throw OracleError::fromCode(923, QStringLiteral("FROM keyword not found where expected"), m_tokens.at(selectIndex).offset);

    QList<Edit> edits;
    // The select list, after DISTINCT or ALL.
    int listFirst = block.contentStart(QueryBlock::Select);
    while (at.wordAt(listFirst, "DISTINCT") || at.wordAt(listFirst, "UNIQUE") || at.wordAt(listFirst, "ALL"))
        ++listFirst;
    for (const auto &[first, end] : QueryBlock::splitAtCommas(m_tokens, listFirst, block.start(QueryBlock::From)))
        edits.append(rangeEdit(first, end, selectItem(first, end)));

    QStringList numbers;
    for (int i = 0; i < m_sets.size(); ++i)
        numbers.append(i == 0 ? QStringLiteral("SELECT 0 AS %1").arg(setColumn) : QStringLiteral("SELECT %1").arg(i));
    edits.append({offsetAfter(block.contentEnd(QueryBlock::From) - 1), offsetAfter(block.contentEnd(QueryBlock::From) - 1),
                  QStringLiteral(" CROSS JOIN (%1) EMU_GROUPING_SETS").arg(numbers.join(QLatin1StringView(" UNION ALL ")))});

    QStringList keys{setColumn};
    for (int j = 0; j < m_expressions.size(); ++j)
        keys.append(grouped(j));
    edits.append(rangeEdit(groupFirst, groupEnd, keys.join(QLatin1StringView(", "))));

    if (block.start(QueryBlock::Having) >= 0)
        edits.append(rangeEdit(block.contentStart(QueryBlock::Having), block.contentEnd(QueryBlock::Having),
                               substituted(block.contentStart(QueryBlock::Having), block.contentEnd(QueryBlock::Having))));

    if (!block.inCompound()) {
        // ORDER BY ends where a row limit starts.
        const int searchFrom = block.start(QueryBlock::OrderBy) >= 0 ? block.contentStart(QueryBlock::OrderBy) : groupEnd;
        int limitAt = block.end();
        int depth = 0;
        for (int pos = searchFrom; pos < block.end(); ++pos) {
            depth += at.operatorAt(pos, "(") - at.operatorAt(pos, ")");
            if (depth == 0 && RowLimitClause::startsAt(m_tokens, pos)) {
                limitAt = pos;
                break;
            }
        }
        if (block.start(QueryBlock::OrderBy) >= 0) {
            const int orderFirst = block.contentStart(QueryBlock::OrderBy);
            edits.append(rangeEdit(orderFirst, limitAt, orderBy(orderFirst, limitAt)));
        } else {
            QStringList order;
            for (int j = 0; j < m_expressions.size(); ++j) {
                if (!setsHaving(j).isEmpty())
                    order.append(flag(j));
                order.append(grouped(j) + QStringLiteral(" NULLS LAST"));
            }
            if (!order.isEmpty())
                edits.append({offsetAfter(limitAt - 1), offsetAfter(limitAt - 1), QStringLiteral(" ORDER BY ") + order.join(QLatin1StringView(", "))});
        }
    }

    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from > b.from; });
    QString result = m_sql;
    for (const Edit &edit : std::as_const(edits))
        result.replace(edit.from, edit.to - edit.from, edit.text);
    return result;
}

QList<GroupingSetsRewrite::Set> GroupingSetsRewrite::itemSets(int first, int end)
{
    const StatementParts at(m_sql, m_tokens);
    if ((at.wordAt(first, "ROLLUP") || at.wordAt(first, "CUBE")) && wrapped(at, first + 1, end))
        return unitSets(first + 2, end - 1, at.wordAt(first, "CUBE"));
    if (at.wordAt(first, "GROUPING") && at.wordAt(first + 1, "SETS") && wrapped(at, first + 2, end))
        return groupingSetsList(first + 3, end - 1);
    if (wrapped(at, first, end)) {
        Set set;
        for (const auto &[from, to] : QueryBlock::splitAtCommas(m_tokens, first + 1, end - 1))
            set = merged(set, {expressionIndex(from, to)});
        return {set};
    }
    return {{expressionIndex(first, end)}};
}

QList<GroupingSetsRewrite::Set> GroupingSetsRewrite::unitSets(int first, int end, bool cube)
{
    const StatementParts at(m_sql, m_tokens);
    QList<Set> units;
    for (const auto &[from, to] : QueryBlock::splitAtCommas(m_tokens, first, end)) {
        Set unit;
        if (wrapped(at, from, to)) {
            for (const auto &[a, b] : QueryBlock::splitAtCommas(m_tokens, from + 1, to - 1))
                unit = merged(unit, {expressionIndex(a, b)});
        } else {
            unit = {expressionIndex(from, to)};
        }
        units.append(unit);
    }
    QList<Set> sets;
    if (!cube) {
        // ROLLUP (a, b): (a, b), (a), ().
        for (qsizetype count = units.size(); count >= 0; --count) {
            Set set;
            for (qsizetype i = 0; i < count; ++i)
                set = merged(set, units.at(i));
            sets.append(set);
        }
        return sets;
    }
    if (units.size() > maxCubeColumns)
        throw OracleError::fromCode(3001, QStringLiteral("unimplemented feature: CUBE of more than %1 columns on the Demo database").arg(maxCubeColumns),
                                    m_tokens.at(first).offset);
    for (int mask = (1 << units.size()) - 1; mask >= 0; --mask) {
        Set set;
        for (int i = 0; i < units.size(); ++i) {
            if (mask & (1 << (units.size() - 1 - i)))
                set = merged(set, units.at(i));
        }
        sets.append(set);
    }
    return sets;
}

QList<GroupingSetsRewrite::Set> GroupingSetsRewrite::groupingSetsList(int first, int end)
{
    QList<Set> sets;
    for (const auto &[from, to] : QueryBlock::splitAtCommas(m_tokens, first, end))
        sets += itemSets(from, to);
    return sets;
}

int GroupingSetsRewrite::expressionIndex(int first, int end)
{
    const QString wanted = key(first, end);
    const qsizetype found = m_keys.indexOf(wanted);
    if (found >= 0)
        return int(found);
    m_keys.append(wanted);
    m_expressions.append({first, end});
    return int(m_keys.size() - 1);
}

QString GroupingSetsRewrite::key(int first, int end) const
{
    // A column is the same column with or without its table's alias.
    if (columnEnd(first) == end && end - first > 1)
        return tokenKey(m_tokens.at(end - 1));
    QStringList parts;
    for (int pos = first; pos < end; ++pos)
        parts.append(tokenKey(m_tokens.at(pos)));
    return parts.join(u' ');
}

int GroupingSetsRewrite::columnEnd(int first) const
{
    if (first >= m_tokens.size() || !m_tokens.at(first).isName())
        return first;
    int end = first + 1;
    while (end + 1 < m_tokens.size() && m_tokens.at(end).isOperator(QLatin1StringView(".")) && m_tokens.at(end + 1).isName())
        end += 2;
    const bool call = end < m_tokens.size() && m_tokens.at(end).isOperator(QLatin1StringView("("));
    return call ? first : end;
}

int GroupingSetsRewrite::matchAt(int pos, int end, int &length) const
{
    if (pos > 0 && m_tokens.at(pos - 1).isOperator(QLatin1StringView(".")))
        return -1;
    const int column = columnEnd(pos);
    if (column > pos && column <= end && m_keys.contains(key(pos, column))) {
        length = column - pos;
        return int(m_keys.indexOf(key(pos, column)));
    }
    int best = -1;
    length = 0;
    for (int j = 0; j < m_expressions.size(); ++j) {
        const auto [first, last] = m_expressions.at(j);
        const int size = last - first;
        // A lone name is a column only where no dot or call follows it.
        if (size <= length || pos + size > end || (size == 1 && m_tokens.at(first).isName() && column != pos + 1))
            continue;
        bool same = true;
        for (int k = 0; k < size && same; ++k)
            same = tokenKey(m_tokens.at(pos + k)) == tokenKey(m_tokens.at(first + k));
        if (same) {
            best = j;
            length = size;
        }
    }
    return best;
}

QString GroupingSetsRewrite::substituted(int first, int end)
{
    const StatementParts at(m_sql, m_tokens);
    QString out;
    int pos = first;
    while (pos < end) {
        if (pos > first) {
            const int gapStart = m_tokens.at(pos - 1).offset + int(m_tokens.at(pos - 1).text.size());
            out += m_sql.mid(gapStart, m_tokens.at(pos).offset - gapStart);
        }
        const SqlToken &token = m_tokens.at(pos);
        if (token.kind == SqlToken::Word && at.operatorAt(pos + 1, "(") && !at.operatorAt(pos - 1, ".")) {
            const QString name = token.text.toUpper();
            if (name == u"GROUPING" || name == u"GROUPING_ID" || name == u"GROUP_ID") {
                out += call(pos, pos);
                continue;
            }
            const int close = at.groupEnd(pos + 1);
            if (isAggregate(name) && !at.wordAt(close, "OVER")) {
                out += QueryBlock::text(m_sql, m_tokens, pos, close);
                pos = close;
                continue;
            }
        }
        int length = 0;
        const int expression = matchAt(pos, end, length);
        if (expression >= 0) {
            out += grouped(expression);
            pos += length;
            continue;
        }
        out += token.text;
        ++pos;
    }
    return out;
}

QString GroupingSetsRewrite::selectItem(int first, int end)
{
    const StatementParts at(m_sql, m_tokens);
    const QString text = substituted(first, end);
    if (text == QueryBlock::text(m_sql, m_tokens, first, end))
        return text;
    const int last = end - 1;
    const bool aliased = end - first >= 2 && m_tokens.at(last).isName() && !at.wordAt(last, "END") && !at.operatorAt(last - 1, ".")
        && (m_tokens.at(last - 1).kind != SqlToken::Operator || at.operatorAt(last - 1, ")"));
    if (aliased)
        return text;
    // Unnamed, the column keeps the name Oracle gives it: a column's own, else the expression's text.
    bool columnReference = m_tokens.at(last).isName();
    for (int pos = first; pos < last && columnReference; ++pos)
        columnReference = (pos - first) % 2 == 0 ? m_tokens.at(pos).isName() : at.operatorAt(pos, ".");
    QString name;
    if (columnReference) {
        name = m_tokens.at(last).name();
    } else {
        for (int pos = first; pos < end; ++pos)
            name += m_tokens.at(pos).kind == SqlToken::Word ? m_tokens.at(pos).text.toUpper() : m_tokens.at(pos).text;
    }
    return text + QStringLiteral(" AS ") + quotedIdentifier(name);
}

QString GroupingSetsRewrite::orderBy(int first, int end)
{
    const StatementParts at(m_sql, m_tokens);
    QStringList items;
    for (const auto &[from, to] : QueryBlock::splitAtCommas(m_tokens, first, end)) {
        QString item = substituted(from, to);
        bool nullsWritten = false;
        for (int pos = from; pos < to; ++pos)
            nullsWritten = nullsWritten || at.wordAt(pos, "NULLS");
        // Oracle sorts NULLs as the largest values.
        if (!nullsWritten)
            item += at.wordAt(to - 1, "DESC") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        items.append(item);
    }
    return items.join(QLatin1StringView(", "));
}

QString GroupingSetsRewrite::call(int nameIndex, int &next)
{
    const StatementParts at(m_sql, m_tokens);
    const QString name = m_tokens.at(nameIndex).text.toUpper();
    const int close = at.groupEnd(nameIndex + 1);
    next = close;
    QList<int> arguments;
    for (const auto &[from, to] : QueryBlock::splitAtCommas(m_tokens, nameIndex + 2, close - 1)) {
        const qsizetype found = m_keys.indexOf(key(from, to));
        if (found < 0)
            throw OracleError::fromCode(979, QStringLiteral("not a GROUP BY expression"), m_tokens.at(from).offset);
        arguments.append(int(found));
    }
    if (name == u"GROUPING") {
        if (arguments.size() != 1)
            throw OracleError::fromCode(909, QStringLiteral("invalid number of arguments"), m_tokens.at(nameIndex).offset);
        return flag(arguments.first());
    }
    QString cases;
    for (int i = 0; i < m_sets.size(); ++i) {
        qint64 value = 0;
        if (name == u"GROUPING_ID") {
            for (const int argument : std::as_const(arguments))
                value = value * 2 + (m_sets.at(i).contains(argument) ? 0 : 1);
        } else {
            // GROUP_ID: how many times the same set came before.
            value = std::count(m_sets.cbegin(), m_sets.cbegin() + i, m_sets.at(i));
        }
        cases += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(value);
    }
    return QStringLiteral("(CASE %1%2 END)").arg(setColumn, cases);
}

QString GroupingSetsRewrite::setsHaving(int expression) const
{
    QList<int> having;
    for (int i = 0; i < m_sets.size(); ++i) {
        if (m_sets.at(i).contains(expression))
            having.append(i);
    }
    return having.size() == m_sets.size() ? QString() : numberList(having);
}

QString GroupingSetsRewrite::grouped(int expression) const
{
    const auto [first, end] = m_expressions.at(expression);
    QString text = QueryBlock::text(m_sql, m_tokens, first, end);
    if (end - first > 1)
        text = u'(' + text + u')';
    const QString sets = setsHaving(expression);
    if (sets.isEmpty())
        return text;
    return QStringLiteral("(CASE WHEN %1 IN (%2) THEN %3 END)").arg(setColumn, sets, text);
}

QString GroupingSetsRewrite::flag(int expression) const
{
    const QString sets = setsHaving(expression);
    if (sets.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("(CASE WHEN %1 IN (%2) THEN 0 ELSE 1 END)").arg(setColumn, sets);
}
