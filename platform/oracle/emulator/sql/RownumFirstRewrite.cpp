#include "platform/oracle/emulator/sql/RownumFirstRewrite.h"

#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QSet>

namespace {

// Words of a select list that make a stage after the WHERE clause.
bool isLaterStageWord(const SqlToken &token, const SqlToken *next)
{
    static const QSet<QString> aggregates = {QStringLiteral("COUNT"),  QStringLiteral("SUM"),     QStringLiteral("AVG"),
                                             QStringLiteral("MIN"),    QStringLiteral("MAX"),     QStringLiteral("LISTAGG"),
                                             QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN")};
    if (token.kind != SqlToken::Word)
        return false;
    const QString word = token.text.toUpper();
    return word == u"OVER" || word == u"DISTINCT" || word == u"UNIQUE"
        || (aggregates.contains(word) && next && next->isOperator(QLatin1StringView("(")));
}

// The alias under which the rest of the block names the FROM item that ends before `end`: its last
// name (the alias, or the table's own name); empty for a subquery without one.
QString itemAlias(const SqlTokens &tokens, int end)
{
    const SqlToken &last = tokens.at(end - 1);
    return last.isName() ? last.text : QString();
}

class Restructure
{
public:
    explicit Restructure(const QString &sql)
        : m_sql(sql)
        , m_tokens(significantTokens(tokenizeSql(sql)))
    {
    }

    // The text with the first block that needs it restructured; empty when none does.
    QString firstBlock() const
    {
        for (int i = 0; i < m_tokens.size(); ++i) {
            if (!m_tokens.at(i).isWord(QLatin1StringView("ROWNUM")))
                continue;
            const int select = QueryBlock::enclosingSelect(m_tokens, i);
            if (select < 0)
                continue;
            const QueryBlock block(m_tokens, select);
            if (const QString text = restructured(block, i); !text.isEmpty())
                return text;
        }
        return {};
    }

private:
    QString restructured(const QueryBlock &block, int rownum) const
    {
        const int from = block.contentStart(QueryBlock::From);
        const int where = block.start(QueryBlock::Where);
        if (from < 0 || where < 0 || rownum < where || rownum >= block.contentEnd(QueryBlock::Where)
            || block.start(QueryBlock::ConnectBy) >= 0 || block.start(QueryBlock::StartWith) >= 0 || !hasLaterStage(block, from))
            return {};
        const QList<QPair<int, int>> items = QueryBlock::splitAtCommas(m_tokens, from, where);
        if (items.size() != 1 || items.first().first == items.first().second)
            return {};
        bool readsRowId = false;
        for (int i = block.start(QueryBlock::Select); i < block.end(); ++i) {
            const SqlToken &token = m_tokens.at(i);
            readsRowId = readsRowId || token.isWord(QLatin1StringView("ROWID"));
            if (token.isWord(QLatin1StringView("PRIOR"))
                || (i >= from && i < where && (token.isWord(QLatin1StringView("JOIN")) || token.isWord(QLatin1StringView("PARTITION")))))
                return {};
        }
        const int fromAt = m_tokens.at(from).offset;
        const int whereEnd = block.contentEnd(QueryBlock::Where);
        const int restAt = whereEnd < m_tokens.size() ? m_tokens.at(whereEnd).offset : int(m_sql.size());
        const QString alias = itemAlias(m_tokens, items.first().second);
        const QString filtered = m_sql.mid(fromAt, restAt - fromAt).trimmed();
        if (!readsRowId)
            return m_sql.left(fromAt) + QStringLiteral("(SELECT * FROM ") + filtered + QStringLiteral(") ") + alias + u' ' + m_sql.mid(restAt);
        // A block that reads its table's ROWID (the grid's, to write rows back) keeps the table and takes
        // the rows the WHERE clause lets through by their ROWIDs.
        if (alias.isEmpty())
            return {};
        const int conditionAt = m_tokens.at(block.contentStart(QueryBlock::Where)).offset;
        return m_sql.left(conditionAt) + QStringLiteral("%1.ROWID IN (SELECT %1.ROWID FROM %2) ").arg(alias, filtered) + m_sql.mid(restAt);
    }

    bool hasLaterStage(const QueryBlock &block, int from) const
    {
        if (block.start(QueryBlock::GroupBy) >= 0 || block.start(QueryBlock::Having) >= 0 || block.start(QueryBlock::OrderBy) >= 0)
            return true;
        for (int i = block.start(QueryBlock::Select) + 1; i < from; ++i) {
            if (isLaterStageWord(m_tokens.at(i), i + 1 < m_tokens.size() ? &m_tokens.at(i + 1) : nullptr))
                return true;
        }
        return false;
    }

    const QString &m_sql;
    SqlTokens m_tokens;
};

} // namespace

QString RownumFirstRewrite::apply(const QString &sql)
{
    if (!sql.contains(QLatin1StringView("ROWNUM"), Qt::CaseInsensitive))
        return sql;
    QString text = sql;
    // Each pass restructures one block, whose ROWNUM then stands in a block that needs none.
    for (int pass = 0; pass < 64; ++pass) {
        QString next = Restructure(text).firstBlock();
        if (next.isEmpty())
            return text;
        text = std::move(next);
    }
    return text;
}
