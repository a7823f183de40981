#include "platform/oracle/emulator/sql/HierarchicalQueryRewrite.h"

#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QSet>
#include <optional>

namespace {

const QString kParent = QStringLiteral("EMU_CB_P");
const QString kChild = QStringLiteral("EMU_CB_C");

const QSet<QString> &expressionWords()
{
    static const QSet<QString> words = {
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("IS"),
        QStringLiteral("IN"), QStringLiteral("LIKE"), QStringLiteral("ESCAPE"), QStringLiteral("BETWEEN"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("AS"),
        QStringLiteral("DISTINCT"), QStringLiteral("ALL"), QStringLiteral("ANY"), QStringLiteral("SOME"), QStringLiteral("EXISTS"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("NULLS"), QStringLiteral("FIRST"), QStringLiteral("LAST"),
        QStringLiteral("SYSDATE"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("USER"), QStringLiteral("UID"),
        QStringLiteral("ROWNUM"), QStringLiteral("PRIOR"), QStringLiteral("LEVEL"), QStringLiteral("DATE"),
        QStringLiteral("TIMESTAMP"), QStringLiteral("INTERVAL"), QStringLiteral("CONNECT_BY_ISCYCLE"),
        QStringLiteral("CONNECT_BY_ISLEAF")};
    return words;
}

} // namespace

QString HierarchicalQueryRewrite::apply(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("CONNECT"), Qt::CaseInsensitive))
        return sql;
    QString text = sql;
    for (int pass = 0; pass < 16; ++pass) {
        const QString next = HierarchicalQueryRewrite(text).rewriteFirstBlock();
        if (next.isEmpty())
            return text;
        text = next;
    }
    return text;
}

HierarchicalQueryRewrite::HierarchicalQueryRewrite(const QString &sql)
    : m_sql(sql)
    , m_tokens(significantTokens(tokenizeSql(sql)))
{
}

QString HierarchicalQueryRewrite::gapBefore(int index) const
{
    if (index == 0)
        return {};
    const SqlToken &previous = m_tokens.at(index - 1);
    const int gapStart = previous.offset + int(previous.text.size());
    const QString gap = m_sql.mid(gapStart, m_tokens.at(index).offset - gapStart);
    return gap.trimmed().isEmpty() ? gap : QStringLiteral(" ");
}

bool HierarchicalQueryRewrite::isColumnWord(int index, int end) const
{
    const SqlToken &token = m_tokens.at(index);
    if (!token.isName() || (token.kind == SqlToken::Word && expressionWords().contains(token.name())))
        return false;
    if (index > 0 && m_tokens.at(index - 1).isOperator(QLatin1StringView(".")))
        return false;
    return index + 1 >= end
        || (!m_tokens.at(index + 1).isOperator(QLatin1StringView("(")) && !m_tokens.at(index + 1).isOperator(QLatin1StringView(".")));
}

// The end of the operand that PRIOR at `first - 1` applies to: a parenthesised group, or a name
// with its call arguments.
int HierarchicalQueryRewrite::operandEnd(int first, int end) const
{
    int i = first;
    if (i < end && m_tokens.at(i).isName()) {
        while (i + 2 < end && m_tokens.at(i + 1).isOperator(QLatin1StringView(".")) && m_tokens.at(i + 2).isName())
            i += 2;
        ++i;
    }
    if (i < end && m_tokens.at(i).isOperator(QLatin1StringView("("))) {
        int depth = 0;
        for (; i < end; ++i) {
            if (m_tokens.at(i).isOperator(QLatin1StringView("(")))
                ++depth;
            else if (m_tokens.at(i).isOperator(QLatin1StringView(")")) && --depth == 0)
                return i + 1;
        }
        return end;
    }
    return i == first ? std::min(first + 1, end) : i;
}

QString HierarchicalQueryRewrite::expression(int first, int end, const Side &side, const Side *prior)
{
    QString out;
    const QString prefix = side.prefix.isEmpty() ? QString() : side.prefix + u'.';
    for (int i = first; i < end; ++i) {
        if (i > first)
            out += gapBefore(i);
        const SqlToken &token = m_tokens.at(i);
        const bool afterDot = i > 0 && m_tokens.at(i - 1).isOperator(QLatin1StringView("."));
        const bool call = i + 1 < end && m_tokens.at(i + 1).isOperator(QLatin1StringView("("));
        if (prior && token.isWord(QLatin1StringView("PRIOR"))) {
            const int operand = operandEnd(i + 1, end);
            out += u'(' + expression(i + 1, operand, *prior) + u')';
            m_hasPrior = true;
            i = operand - 1;
        } else if (token.isWord(QLatin1StringView("LEVEL")) && !afterDot && !call) {
            out += side.level;
        } else if ((token.isWord(QLatin1StringView("CONNECT_BY_ISCYCLE")) || token.isWord(QLatin1StringView("CONNECT_BY_ISLEAF")))
                   && !afterDot) {
            // Filled in once the condition is known: see rewriteFirstBlock.
            out += token.name() == u"CONNECT_BY_ISCYCLE" ? QStringLiteral("%%ISCYCLE%%") : QStringLiteral("%%ISLEAF%%");
        } else if (token.isWord(QLatin1StringView("SYS_CONNECT_BY_PATH")) && call) {
            const int close = operandEnd(i, end);
            const QList<QPair<int, int>> arguments = QueryBlock::splitAtCommas(m_tokens, i + 2, close - 1);
            if (arguments.size() != 2) {
                out += token.text;
                continue;
            }
            m_paths.append({{arguments.at(0).first, arguments.at(0).second}, {arguments.at(1).first, arguments.at(1).second}});
            out += prefix + QStringLiteral("EMU_CB_PATH%1").arg(m_paths.size());
            i = close - 1;
        } else if (token.isName() && !afterDot && i + 2 < end && m_tokens.at(i + 1).isOperator(QLatin1StringView("."))
                   && m_tokens.at(i + 2).isName()
                   && (i + 3 >= end || (!m_tokens.at(i + 3).isOperator(QLatin1StringView("("))
                                        && !m_tokens.at(i + 3).isOperator(QLatin1StringView("."))))) {
            const QString qualified = token.name() + u'.' + m_tokens.at(i + 2).name();
            if (side.sourceColumns) {
                out += token.text + u'.' + m_tokens.at(i + 2).text;
            } else {
                if (!m_qualified.contains(qualified))
                    m_qualified.append(qualified);
                out += prefix + quotedIdentifier(qualified);
            }
            i += 2;
        } else if (!prefix.isEmpty() && isColumnWord(i, end)) {
            out += prefix + token.text;
        } else {
            out += token.text;
        }
    }
    return out;
}

QString HierarchicalQueryRewrite::connectCondition(int first, int end)
{
    const Side child{kChild, QStringLiteral("(%1.EMU_CB_LEVEL + 1)").arg(kParent)};
    const Side parent{kParent, kParent + QStringLiteral(".EMU_CB_LEVEL")};
    const Side source{QString(), QString(), true};
    QStringList conditions;
    int depth = 0;
    int start = first;
    QList<Range> conjuncts;
    for (int i = first; i <= end; ++i) {
        if (i < end && m_tokens.at(i).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (i < end && m_tokens.at(i).isOperator(QLatin1StringView(")")))
            --depth;
        else if (i == end || (depth == 0 && m_tokens.at(i).isWord(QLatin1StringView("AND")))) {
            conjuncts.append({start, i});
            start = i + 1;
        }
    }
    for (const Range &conjunct : std::as_const(conjuncts)) {
        // "PRIOR a = b" and "b = PRIOR a" compare computed keys, so that SQLite can index the join.
        int equals = -1;
        depth = 0;
        bool usesLevel = false;
        for (int i = conjunct.first; i < conjunct.end; ++i) {
            depth += m_tokens.at(i).isOperator(QLatin1StringView("(")) ? 1 : (m_tokens.at(i).isOperator(QLatin1StringView(")")) ? -1 : 0);
            if (depth == 0 && equals < 0 && m_tokens.at(i).isOperator(QLatin1StringView("=")))
                equals = i;
            usesLevel = usesLevel || m_tokens.at(i).isWord(QLatin1StringView("LEVEL"));
        }
        std::optional<QPair<Range, Range>> key; // parent side, child side
        if (equals > conjunct.first && !usesLevel) {
            const auto priorOnly = [this](int first, int end) {
                return m_tokens.at(first).isWord(QLatin1StringView("PRIOR")) && operandEnd(first + 1, end) == end;
            };
            const auto noPrior = [this](int first, int end) {
                for (int i = first; i < end; ++i) {
                    if (m_tokens.at(i).isWord(QLatin1StringView("PRIOR")))
                        return false;
                }
                return first < end;
            };
            if (priorOnly(conjunct.first, equals) && noPrior(equals + 1, conjunct.end))
                key = QPair<Range, Range>{{conjunct.first + 1, equals}, {equals + 1, conjunct.end}};
            else if (equals + 1 < conjunct.end && priorOnly(equals + 1, conjunct.end) && noPrior(conjunct.first, equals))
                key = QPair<Range, Range>{{equals + 2, conjunct.end}, {conjunct.first, equals}};
        }
        if (key) {
            m_hasPrior = true;
            m_joinKeys.append({expression(key->second.first, key->second.end, source),
                               expression(key->first.first, key->first.end, source)});
            const int n = int(m_joinKeys.size());
            conditions.append(QStringLiteral("%1.EMU_CB_J%3 = %2.EMU_CB_Q%3").arg(kChild, kParent).arg(n));
        } else {
            conditions.append(u'(' + expression(conjunct.first, conjunct.end, child, &parent) + u')');
        }
    }
    return conditions.join(QLatin1StringView(" AND "));
}

QString HierarchicalQueryRewrite::selectList(int first, int end)
{
    const Side result{QString(), QStringLiteral("EMU_CB_LEVEL")};
    QStringList items;
    int listStart = first;
    QString distinct;
    if (listStart < end && (m_tokens.at(listStart).isWord(QLatin1StringView("DISTINCT"))
                            || m_tokens.at(listStart).isWord(QLatin1StringView("UNIQUE")))) {
        distinct = QStringLiteral("DISTINCT ");
        ++listStart;
    }
    for (const auto &[itemFirst, itemEnd] : QueryBlock::splitAtCommas(m_tokens, listStart, end)) {
        QString item = expression(itemFirst, itemEnd, result);
        const int count = itemEnd - itemFirst;
        const SqlToken &last = m_tokens.at(itemEnd - 1);
        const SqlToken *previous = count > 1 ? &m_tokens.at(itemEnd - 2) : nullptr;
        const bool hasAlias = previous && last.isName() && !previous->isOperator(QLatin1StringView("."))
            && (previous->isName() || previous->kind == SqlToken::String || previous->kind == SqlToken::Number
                || previous->isOperator(QLatin1StringView(")")));
        const bool qualifiedColumn = count == 3 && m_tokens.at(itemFirst + 1).isOperator(QLatin1StringView("."));
        if (qualifiedColumn) {
            item += QStringLiteral(" AS ") + quotedIdentifier(last.name());
        } else if (!hasAlias && !(count == 1 && (isColumnWord(itemFirst, itemEnd) || last.isOperator(QLatin1StringView("*"))))) {
            QString heading = QueryBlock::text(m_sql, m_tokens, itemFirst, itemEnd).toUpper();
            heading.remove(u' ');
            item += QStringLiteral(" AS ") + quotedIdentifier(heading);
        }
        items.append(item);
    }
    return distinct + items.join(QLatin1StringView(", "));
}

QString HierarchicalQueryRewrite::siblingKeys(int first, int end)
{
    const Side anchor{QString(), QStringLiteral("1")};
    const Side child{kChild, QStringLiteral("(%1.EMU_CB_LEVEL + 1)").arg(kParent)};
    QStringList order{QStringLiteral("EMU_CB_LEVEL DESC")};
    for (auto [keyFirst, keyEnd] : QueryBlock::splitAtCommas(m_tokens, first, end)) {
        QString direction;
        while (keyEnd > keyFirst + 1
               && (m_tokens.at(keyEnd - 1).isWord(QLatin1StringView("ASC")) || m_tokens.at(keyEnd - 1).isWord(QLatin1StringView("DESC"))
                   || m_tokens.at(keyEnd - 1).isWord(QLatin1StringView("FIRST")) || m_tokens.at(keyEnd - 1).isWord(QLatin1StringView("LAST"))
                   || m_tokens.at(keyEnd - 1).isWord(QLatin1StringView("NULLS")))) {
            direction.prepend(u' ' + m_tokens.at(keyEnd - 1).name());
            --keyEnd;
        }
        m_keyColumns.append(expression(keyFirst, keyEnd, anchor));
        m_keyRecursive.append(expression(keyFirst, keyEnd, child));
        order.append(QStringLiteral("EMU_CB_K%1").arg(m_keyColumns.size()) + direction);
    }
    return order.join(QLatin1StringView(", "));
}

QString HierarchicalQueryRewrite::rewriteFirstBlock()
{
    int connect = -1;
    for (int i = 0; i + 1 < m_tokens.size() && connect < 0; ++i) {
        if (m_tokens.at(i).isWord(QLatin1StringView("CONNECT")) && m_tokens.at(i + 1).isWord(QLatin1StringView("BY")))
            connect = i;
    }
    if (connect < 0)
        return {};
    const int select = QueryBlock::enclosingSelect(m_tokens, connect);
    if (select < 0)
        return {};
    const QueryBlock block(m_tokens, select);
    const int from = block.contentStart(QueryBlock::From);
    if (from < 0 || block.start(QueryBlock::ConnectBy) != connect)
        return {};

    const QList<QPair<int, int>> fromItems = QueryBlock::splitAtCommas(m_tokens, from, block.contentEnd(QueryBlock::From));
    bool joined = fromItems.size() > 1;
    for (int i = from; i < block.contentEnd(QueryBlock::From) && !joined; ++i)
        joined = m_tokens.at(i).isWord(QLatin1StringView("JOIN"));
    const Side result{QString(), QStringLiteral("EMU_CB_LEVEL")};
    const Side anchor{QString(), QStringLiteral("1")};

    // The block's own ORDER BY (not the one of a compound it is part of), SIBLINGS or not.
    const bool ownOrder = block.start(QueryBlock::OrderBy) >= 0 && !block.inCompound();
    const int orderStart = block.start(QueryBlock::OrderBy);
    const bool siblings = ownOrder && m_tokens.at(orderStart + 1).isWord(QLatin1StringView("SIBLINGS"));
    const int replaceEnd = ownOrder || orderStart < 0 ? block.end() : orderStart;

    const QString list = selectList(block.contentStart(QueryBlock::Select), block.start(QueryBlock::From));
    QString tail;
    if (block.start(QueryBlock::Where) >= 0 && !joined)
        tail += QStringLiteral(" WHERE ") + expression(block.contentStart(QueryBlock::Where), block.contentEnd(QueryBlock::Where), result);
    if (block.start(QueryBlock::GroupBy) >= 0)
        tail += QStringLiteral(" GROUP BY ") + expression(block.contentStart(QueryBlock::GroupBy), block.contentEnd(QueryBlock::GroupBy), result);
    if (block.start(QueryBlock::Having) >= 0)
        tail += QStringLiteral(" HAVING ") + expression(block.contentStart(QueryBlock::Having), block.contentEnd(QueryBlock::Having), result);
    if (ownOrder && !siblings)
        tail += QStringLiteral(" ORDER BY ") + expression(block.contentStart(QueryBlock::OrderBy), block.end(), result);
    QString queueOrder = QStringLiteral("EMU_CB_LEVEL DESC");
    if (siblings)
        queueOrder = siblingKeys(orderStart + 3, block.end());
    QString startCondition;
    if (block.start(QueryBlock::StartWith) >= 0)
        startCondition = QStringLiteral(" WHERE ")
            + expression(block.contentStart(QueryBlock::StartWith), block.contentEnd(QueryBlock::StartWith), anchor);
    int connectFirst = block.contentStart(QueryBlock::ConnectBy);
    if (m_tokens.at(connectFirst).isWord(QLatin1StringView("NOCYCLE")))
        ++connectFirst;
    m_connectOn = connectCondition(connectFirst, block.contentEnd(QueryBlock::ConnectBy));

    // The paths' values at the root and one level down.
    QString anchorExtra;
    QString recursiveExtra;
    const Side child{kChild, QStringLiteral("(%1.EMU_CB_LEVEL + 1)").arg(kParent)};
    for (int n = 0; n < m_paths.size(); ++n) {
        const auto [value, separator] = m_paths.at(n);
        const QString sep = expression(separator.first, separator.end, anchor);
        anchorExtra += QStringLiteral(", %1 || %2 AS EMU_CB_PATH%3").arg(sep, expression(value.first, value.end, anchor)).arg(n + 1);
        recursiveExtra += QStringLiteral(", %1.EMU_CB_PATH%4 || %2 || %3").arg(kParent, sep, expression(value.first, value.end, child)).arg(n + 1);
    }
    for (int n = 0; n < m_keyColumns.size(); ++n) {
        anchorExtra += QStringLiteral(", %1 AS EMU_CB_K%2").arg(m_keyColumns.at(n)).arg(n + 1);
        recursiveExtra += QStringLiteral(", ") + m_keyRecursive.at(n);
    }

    QString source = QStringLiteral("SELECT *");
    for (const QString &qualified : std::as_const(m_qualified))
        source += QStringLiteral(", %1.%2 AS %3").arg(quotedIdentifier(qualified.section(u'.', 0, 0)), quotedIdentifier(qualified.section(u'.', 1)), quotedIdentifier(qualified));
    for (int n = 0; n < m_joinKeys.size(); ++n)
        source += QStringLiteral(", %1 AS EMU_CB_J%3, %2 AS EMU_CB_Q%3").arg(m_joinKeys.at(n).first, m_joinKeys.at(n).second).arg(n + 1);
    source += QStringLiteral(", ROW_NUMBER() OVER () AS EMU_CB_RN FROM ")
        + QueryBlock::text(m_sql, m_tokens, from, block.contentEnd(QueryBlock::From));
    if (block.start(QueryBlock::Where) >= 0 && joined)
        source += QStringLiteral(" WHERE ")
            + QueryBlock::text(m_sql, m_tokens, block.contentStart(QueryBlock::Where), block.contentEnd(QueryBlock::Where));

    const QString seen = QStringLiteral("INSTR(%1.EMU_CB_SEEN, '/' || %2.EMU_CB_RN || '/')").arg(kParent, kChild);
    const QString cycleCheck = m_hasPrior ? QStringLiteral(" AND ") + seen + QStringLiteral(" = 0") : QString();
    const QString childRows = QStringLiteral("SELECT 1 FROM EMU_CB_SRC %1 WHERE %2").arg(kChild, m_connectOn);
    QString finalList = list;
    finalList.replace(QLatin1StringView("%%ISCYCLE%%"),
                      QStringLiteral("(CASE WHEN EXISTS (%1 AND %2 > 0) THEN 1 ELSE 0 END)").arg(childRows, seen));
    finalList.replace(QLatin1StringView("%%ISLEAF%%"),
                      QStringLiteral("(CASE WHEN EXISTS (%1%2) THEN 0 ELSE 1 END)").arg(childRows, cycleCheck));
    tail.replace(QLatin1StringView("%%ISCYCLE%%"), QStringLiteral("0")).replace(QLatin1StringView("%%ISLEAF%%"), QStringLiteral("0"));

    const QString query =
        QStringLiteral("SELECT * FROM (WITH RECURSIVE EMU_CB_SRC AS MATERIALIZED (%1), "
                       "EMU_CB_TREE AS (SELECT EMU_CB_SRC.*, 1 AS EMU_CB_LEVEL, '/' || EMU_CB_RN || '/' AS EMU_CB_SEEN%2 FROM EMU_CB_SRC%3 "
                       "UNION ALL SELECT %4.*, %5.EMU_CB_LEVEL + 1, %5.EMU_CB_SEEN || %4.EMU_CB_RN || '/'%6 "
                       "FROM EMU_CB_TREE %5 JOIN EMU_CB_SRC %4 ON %7%8 ORDER BY %9) ")
            .arg(source, anchorExtra, startCondition, kChild, kParent, recursiveExtra, m_connectOn, cycleCheck, queueOrder)
        + QStringLiteral("SELECT %1 FROM EMU_CB_TREE %2%3)").arg(finalList, kParent, tail);
    const int replaceFrom = m_tokens.at(select).offset;
    const QString rest = replaceEnd < m_tokens.size() ? u' ' + m_sql.mid(m_tokens.at(replaceEnd).offset) : QString();
    return m_sql.left(replaceFrom) + query + rest;
}
