#include "platform/oracle/query/SingleTableSelect.h"

#include "platform/oracle/sql/SqlLexer.h"

#include <QList>

namespace {

struct Token
{
    qsizetype start;
    qsizetype end;
    int depth; // parentheses around the token

    bool isWord(QStringView text, QLatin1StringView word) const
    {
        return text.sliced(start, end - start).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isChar(QStringView text, char16_t c) const { return end - start == 1 && text[start] == c; }
    bool isName(QStringView text) const
    {
        return text[start] == u'"' || SqlLexer::isIdentifierChar(text[start]);
    }
};

QList<Token> tokenize(QStringView sql)
{
    QList<Token> tokens;
    int depth = 0;
    for (qsizetype pos = SqlLexer::skipSpaceAndComments(sql, 0); pos < sql.size();
         pos = SqlLexer::skipSpaceAndComments(sql, pos)) {
        qsizetype end = SqlLexer::skipLiteralOrComment(sql, pos);
        if (end == pos)
            end = SqlLexer::isIdentifierChar(sql[pos]) ? SqlLexer::skipWord(sql, pos) : pos + 1;
        if (sql[pos] == u')')
            --depth;
        tokens.append({pos, end, depth});
        if (sql[pos] == u'(')
            ++depth;
        pos = end;
    }
    return tokens;
}

bool isAnyWord(QStringView sql, const Token &token, std::initializer_list<const char *> words)
{
    for (const char *word : words)
        if (token.isWord(sql, QLatin1StringView(word)))
            return true;
    return false;
}

// Words that, after the table, show that the rows are not plain rows of that one table.
bool endsSingleTable(QStringView sql, const Token &token)
{
    return token.isChar(sql, u',')
        || isAnyWord(sql, token, {"JOIN", "UNION", "INTERSECT", "MINUS", "EXCEPT", "GROUP", "HAVING", "CONNECT",
                                  "MODEL", "PIVOT", "UNPIVOT", "NATURAL", "CROSS", "APPLY", "INNER", "LEFT",
                                  "RIGHT", "FULL", "OUTER"});
}

// Words that may follow the table where an alias could stand.
bool isClauseWord(QStringView sql, const Token &token)
{
    return isAnyWord(sql, token, {"WHERE", "ORDER", "FOR", "START", "SAMPLE", "PARTITION", "AS", "FETCH", "OFFSET"});
}

// Words that end a FROM list.
bool endsFromList(QStringView sql, const Token &token)
{
    return token.isChar(sql, u';')
        || isAnyWord(sql, token, {"WHERE", "GROUP", "HAVING", "ORDER", "CONNECT", "START", "UNION", "INTERSECT",
                                  "MINUS", "EXCEPT", "FOR", "FETCH", "OFFSET", "MODEL", "WINDOW"});
}

// Past a name joined by dots that begins at `at`; `at` itself when none begins there.
qsizetype skipDottedName(QStringView sql, const QList<Token> &tokens, qsizetype at)
{
    while (at < tokens.size() && tokens[at].isName(sql)) {
        if (at + 2 < tokens.size() && tokens[at + 1].isChar(sql, u'.') && tokens[at + 2].isName(sql))
            at += 2;
        else
            return at + 1;
    }
    return at;
}

// Past the ")" that closes the "(" at `open`.
qsizetype pastClosing(QStringView sql, const QList<Token> &tokens, qsizetype open)
{
    qsizetype at = open + 1;
    while (at < tokens.size() && !(tokens[at].depth == tokens[open].depth && tokens[at].isChar(sql, u')')))
        ++at;
    return at + 1;
}

bool isAggregateName(QStringView sql, const Token &token)
{
    return isAnyWord(sql, token, {"AVG", "COUNT", "MAX", "MIN", "SUM", "LISTAGG", "MEDIAN", "STDDEV", "VARIANCE",
                                  "STDDEV_POP", "STDDEV_SAMP", "VAR_POP", "VAR_SAMP", "COVAR_POP", "COVAR_SAMP", "CORR",
                                  "COLLECT", "XMLAGG", "JSON_ARRAYAGG", "JSON_OBJECTAGG", "APPROX_COUNT_DISTINCT",
                                  "ANY_VALUE"});
}

// The select list between `from` and `to` aggregates its rows: an aggregate call that is not an
// analytic one (OVER), outside scalar sub-queries.
bool aggregatesRows(QStringView sql, const QList<Token> &tokens, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at) {
        const Token &token = tokens[at];
        if (token.isChar(sql, u'(') && at + 1 < to && isAnyWord(sql, tokens[at + 1], {"SELECT", "WITH"})) {
            at = pastClosing(sql, tokens, at) - 1;
            continue;
        }
        if (!isAggregateName(sql, token) || at + 1 >= to || !tokens[at + 1].isChar(sql, u'('))
            continue;
        qsizetype after = pastClosing(sql, tokens, at + 1);
        // WITHIN GROUP (...) and KEEP (...) belong to the call.
        while (after < to && isAnyWord(sql, tokens[after], {"WITHIN", "GROUP", "KEEP"}))
            ++after;
        if (after < to && tokens[after].isChar(sql, u'('))
            after = pastClosing(sql, tokens, after);
        if (after >= to || !tokens[after].isWord(sql, QLatin1StringView("OVER")))
            return true;
    }
    return false;
}

// The select list between `from` and `to` has the plain item ROWID or q.ROWID, unaliased.
bool selectListHasRowId(QStringView sql, const QList<Token> &tokens, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at) {
        if (tokens[at].depth != 0 || !tokens[at].isWord(sql, QLatin1StringView("ROWID")))
            continue;
        if (at + 1 < to && !tokens[at + 1].isChar(sql, u','))
            continue;
        qsizetype itemStart = at;
        while (itemStart - 2 >= from && tokens[itemStart - 1].isChar(sql, u'.') && tokens[itemStart - 2].isName(sql))
            itemStart -= 2;
        if (itemStart == from || tokens[itemStart - 1].isChar(sql, u','))
            return true;
    }
    return false;
}

} // namespace

std::optional<SingleTableSelect> SingleTableSelect::parse(QStringView sql)
{
    const QList<Token> tokens = tokenize(sql);
    if (tokens.isEmpty() || !tokens[0].isWord(sql, QLatin1StringView("SELECT")))
        return std::nullopt;
    qsizetype at = 1;
    if (at < tokens.size() && isAnyWord(sql, tokens[at], {"DISTINCT", "UNIQUE"}))
        return std::nullopt;
    const qsizetype listStart = at;
    while (at < tokens.size() && !(tokens[at].depth == 0 && tokens[at].isWord(sql, QLatin1StringView("FROM"))))
        ++at;
    if (at >= tokens.size() || at == listStart)
        return std::nullopt;

    if (aggregatesRows(sql, tokens, listStart, at))
        return std::nullopt;
    SingleTableSelect select;
    select.fromOffset = tokens[at].start;
    select.listsRowId = selectListHasRowId(sql, tokens, listStart, at);
    if (at == listStart + 1 && tokens[listStart].isChar(sql, u'*'))
        select.starOffset = tokens[listStart].start;

    // The table: names joined by dots.
    ++at;
    const qsizetype tableStart = at;
    while (at < tokens.size() && tokens[at].isName(sql)) {
        if (at + 1 < tokens.size() && tokens[at + 1].isChar(sql, u'.'))
            at += 2;
        else {
            ++at;
            break;
        }
    }
    if (at == tableStart || !tokens[at - 1].isName(sql))
        return std::nullopt;
    select.table = sql.sliced(tokens[tableStart].start, tokens[at - 1].end - tokens[tableStart].start).toString();
    select.qualifier = select.table;
    if (at < tokens.size() && (tokens[at].isChar(sql, u'(') || tokens[at].isChar(sql, u'@')))
        return std::nullopt; // a table function or a remote table
    if (at < tokens.size() && tokens[at].isName(sql) && !isClauseWord(sql, tokens[at]) && !endsSingleTable(sql, tokens[at])) {
        select.qualifier = sql.sliced(tokens[at].start, tokens[at].end - tokens[at].start).toString();
        ++at;
    }
    for (; at < tokens.size(); ++at)
        if (tokens[at].depth == 0 && endsSingleTable(sql, tokens[at]))
            return std::nullopt;
    return select;
}

QString withRowId(const QString &sql, const SingleTableSelect &select)
{
    const QString rowId = QStringLiteral(", ") + select.qualifier + QStringLiteral(".ROWID ");
    if (select.starOffset < 0)
        return sql.left(select.fromOffset) + rowId + sql.mid(select.fromOffset);
    return sql.left(select.starOffset) + select.qualifier + QStringLiteral(".*")
        + sql.mid(select.starOffset + 1, select.fromOffset - select.starOffset - 1) + rowId + sql.mid(select.fromOffset);
}

QStringList selectedTables(QStringView sql)
{
    const QList<Token> tokens = tokenize(sql);
    qsizetype at = 0;
    // The outermost SELECT: after a WITH clause's entries, the first one outside parentheses.
    while (at < tokens.size() && !(tokens[at].depth == 0 && tokens[at].isWord(sql, QLatin1StringView("SELECT"))))
        ++at;
    while (at < tokens.size() && !(tokens[at].depth == 0 && tokens[at].isWord(sql, QLatin1StringView("FROM"))))
        ++at;
    QStringList tables;
    bool itemStarts = true;
    for (++at; at < tokens.size(); ++at) {
        const Token &token = tokens[at];
        if (token.depth > 0)
            continue;
        if (token.isChar(sql, u',') || token.isWord(sql, QLatin1StringView("JOIN"))) {
            itemStarts = true;
            continue;
        }
        if (endsFromList(sql, token))
            break;
        if (!itemStarts)
            continue;
        itemStarts = false;
        const qsizetype end = skipDottedName(sql, tokens, at);
        if (end == at)
            continue; // a sub-query: its "(" at this level, its insides deeper
        const bool called = end < tokens.size() && (tokens[end].isChar(sql, u'(') || tokens[end].isChar(sql, u'@'));
        if (!called && !isAnyWord(sql, token, {"LATERAL", "TABLE", "ONLY", "THE"}))
            tables.append(sql.sliced(token.start, tokens[end - 1].end - token.start).toString());
        at = end - 1;
    }
    return tables;
}
