#include "platform/oracle/emulator/sql/OuterJoinRewrite.h"

#include "platform/oracle/emulator/sql/QueryBlock.h"

#include <QHash>
#include <QSet>

namespace {

const QLatin1StringView kMark("(+)");

struct FromItem
{
    int first;
    int end;
    QStringList aliases; // the names its columns are qualified with
};

const QSet<QString> &joinWords()
{
    static const QSet<QString> words = {QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
                                        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"),
                                        QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("ON"),
                                        QStringLiteral("USING")};
    return words;
}

// The aliases of a FROM item: each table or subquery of it, by its alias or its own name.
QStringList itemAliases(const SqlTokens &tokens, int first, int end)
{
    QStringList aliases;
    int i = first;
    while (i < end) {
        QString name;
        if (tokens.at(i).isOperator(QLatin1StringView("("))) {
            int depth = 0;
            for (; i < end; ++i) {
                if (tokens.at(i).isOperator(QLatin1StringView("(")))
                    ++depth;
                else if (tokens.at(i).isOperator(QLatin1StringView(")")) && --depth == 0)
                    break;
            }
            ++i;
        } else if (tokens.at(i).isName()) {
            name = tokens.at(i).name();
            while (i + 2 < end && tokens.at(i + 1).isOperator(QLatin1StringView(".")) && tokens.at(i + 2).isName()) {
                i += 2;
                name = tokens.at(i).name();
            }
            ++i;
        }
        if (i < end && tokens.at(i).isWord(QLatin1StringView("AS")))
            ++i;
        if (i < end && tokens.at(i).isName() && !joinWords().contains(tokens.at(i).name()))
            name = tokens.at(i++).name();
        if (!name.isEmpty())
            aliases.append(name);
        // On to the next table of a join chain, past its ON or USING condition.
        while (i < end && !tokens.at(i).isWord(QLatin1StringView("JOIN")))
            ++i;
        ++i;
    }
    return aliases;
}

} // namespace

QString OuterJoinRewrite::apply(const QString &sql)
{
    if (!sql.contains(kMark))
        return sql;
    QString text = sql;
    // Each pass restructures one block; a statement has only so many.
    for (int pass = 0; pass < 64; ++pass) {
        const QString next = OuterJoinRewrite(text).rewriteFirstBlock();
        if (next.isEmpty())
            return text;
        text = next;
    }
    return text;
}

OuterJoinRewrite::OuterJoinRewrite(const QString &sql)
    : m_sql(sql)
    , m_tokens(significantTokens(tokenizeSql(sql)))
{
}

QString OuterJoinRewrite::rewriteFirstBlock() const
{
    const SqlTokens &tokens = m_tokens;
    int markIndex = 0;
    while (markIndex < tokens.size() && !tokens.at(markIndex).isOperator(kMark))
        ++markIndex;
    if (markIndex == tokens.size())
        return {};
    const int select = QueryBlock::enclosingSelect(tokens, markIndex);
    if (select < 0)
        return {};
    const QueryBlock block(tokens, select);
    const int where = block.start(QueryBlock::Where);
    if (block.start(QueryBlock::From) < 0 || where < 0 || markIndex < where || markIndex >= block.contentEnd(QueryBlock::Where))
        return {};

    QList<FromItem> items;
    QHash<QString, int> itemOfAlias;
    for (const auto &[first, end] : QueryBlock::splitAtCommas(tokens, block.contentStart(QueryBlock::From), where)) {
        items.append({first, end, itemAliases(tokens, first, end)});
        for (const QString &alias : items.last().aliases)
            itemOfAlias.insert(alias, int(items.size()) - 1);
    }

    // The WHERE's conjuncts; BETWEEN keeps its own AND.
    QList<QPair<int, int>> conjuncts;
    {
        int depth = 0;
        int start = block.contentStart(QueryBlock::Where);
        bool inBetween = false;
        const int end = block.contentEnd(QueryBlock::Where);
        for (int i = start; i < end; ++i) {
            const SqlToken &token = tokens.at(i);
            if (token.isOperator(QLatin1StringView("(")))
                ++depth;
            else if (token.isOperator(QLatin1StringView(")")))
                --depth;
            else if (depth == 0 && token.isWord(QLatin1StringView("OR")))
                return {};
            else if (depth == 0 && token.isWord(QLatin1StringView("BETWEEN")))
                inBetween = true;
            else if (depth == 0 && token.isWord(QLatin1StringView("AND"))) {
                if (inBetween) {
                    inBetween = false;
                    continue;
                }
                conjuncts.append({start, i});
                start = i + 1;
            }
        }
        conjuncts.append({start, end});
    }

    QStringList kept;
    QList<QStringList> onConditions(items.size());
    QList<QSet<int>> onReferences(items.size());
    QList<bool> outer(items.size(), false);
    for (const auto &[first, end] : conjuncts) {
        int outerItem = -1;
        QSet<int> references;
        for (int i = first; i < end; ++i) {
            const SqlToken &token = tokens.at(i);
            if (token.isOperator(kMark)) {
                if (i < first + 3 || !tokens.at(i - 2).isOperator(QLatin1StringView(".")))
                    return {};
                const int item = itemOfAlias.value(tokens.at(i - 3).name(), -1);
                if (item < 0 || (outerItem >= 0 && outerItem != item))
                    return {};
                outerItem = item;
                continue;
            }
            if (token.isName() && i + 2 < end && tokens.at(i + 1).isOperator(QLatin1StringView("."))
                && (i == first || !tokens.at(i - 1).isOperator(QLatin1StringView(".")))) {
                const int item = itemOfAlias.value(token.name(), -1);
                if (item >= 0)
                    references.insert(item);
            }
        }
        QString condition = QueryBlock::text(m_sql, tokens, first, end);
        condition.remove(kMark);
        if (outerItem < 0) {
            kept.append(condition);
            continue;
        }
        outer[outerItem] = true;
        references.remove(outerItem);
        onConditions[outerItem].append(condition);
        onReferences[outerItem].unite(references);
    }

    QStringList inner;
    QSet<int> placed;
    for (int i = 0; i < items.size(); ++i) {
        if (!outer.at(i)) {
            inner.append(QueryBlock::text(m_sql, tokens, items.at(i).first, items.at(i).end));
            placed.insert(i);
        }
    }
    if (inner.isEmpty()) {
        // No table to join to: the marks change nothing.
        for (int i = 0; i < items.size(); ++i) {
            inner.append(QueryBlock::text(m_sql, tokens, items.at(i).first, items.at(i).end));
            kept += onConditions.at(i);
            placed.insert(i);
        }
    }
    QString from = inner.join(QLatin1StringView(", "));
    while (placed.size() < items.size()) {
        int next = -1;
        for (int i = 0; i < items.size() && next < 0; ++i) {
            if (!placed.contains(i) && placed.contains(onReferences.at(i)))
                next = i;
        }
        if (next < 0)
            return {};
        from += QStringLiteral(" LEFT JOIN ") + QueryBlock::text(m_sql, tokens, items.at(next).first, items.at(next).end)
            + QStringLiteral(" ON ") + onConditions.at(next).join(QLatin1StringView(" AND "));
        placed.insert(next);
    }

    const int whereEnd = block.contentEnd(QueryBlock::Where);
    QString result = m_sql.left(tokens.at(block.contentStart(QueryBlock::From)).offset) + from;
    if (!kept.isEmpty())
        result += QStringLiteral(" WHERE ") + kept.join(QLatin1StringView(" AND "));
    result += u' ' + (whereEnd < tokens.size() ? m_sql.mid(tokens.at(whereEnd).offset) : QString());
    return result;
}
