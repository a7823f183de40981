#include "platform/oracle/emulator/sql/QueryBlock.h"

namespace {

bool isSetOperator(const SqlToken &token)
{
    return token.isWord(QLatin1StringView("UNION")) || token.isWord(QLatin1StringView("INTERSECT"))
        || token.isWord(QLatin1StringView("MINUS")) || token.isWord(QLatin1StringView("EXCEPT"));
}

bool wordPair(const SqlTokens &tokens, int index, QLatin1StringView first, QLatin1StringView second)
{
    return tokens.at(index).isWord(first) && index + 1 < tokens.size() && tokens.at(index + 1).isWord(second);
}

} // namespace

QueryBlock::QueryBlock(const SqlTokens &tokens, int selectIndex)
{
    m_marks.append({Select, selectIndex, 1});
    int depth = 0;
    int index = selectIndex + 1;
    for (; index < tokens.size(); ++index) {
        const SqlToken &token = tokens.at(index);
        if (token.isOperator(QLatin1StringView("("))) {
            ++depth;
            continue;
        }
        if (token.isOperator(QLatin1StringView(")"))) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        if (depth > 0 || token.kind != SqlToken::Word)
            continue;
        if (isSetOperator(token)) {
            m_inCompound = true;
            break;
        }
        if (token.isWord(QLatin1StringView("FROM")) && !mark(From))
            m_marks.append({From, index, 1});
        else if (token.isWord(QLatin1StringView("WHERE")))
            m_marks.append({Where, index, 1});
        else if (wordPair(tokens, index, QLatin1StringView("START"), QLatin1StringView("WITH")))
            m_marks.append({StartWith, index, 2});
        else if (wordPair(tokens, index, QLatin1StringView("CONNECT"), QLatin1StringView("BY")))
            m_marks.append({ConnectBy, index, 2});
        else if (wordPair(tokens, index, QLatin1StringView("GROUP"), QLatin1StringView("BY")))
            m_marks.append({GroupBy, index, 2});
        else if (token.isWord(QLatin1StringView("HAVING")))
            m_marks.append({Having, index, 1});
        else if (token.isWord(QLatin1StringView("ORDER")))
            m_marks.append({OrderBy, index, 2});
    }
    m_end = index;
    const int before = selectIndex - 1;
    if (before >= 0 && (isSetOperator(tokens.at(before)) || tokens.at(before).isWord(QLatin1StringView("ALL"))))
        m_inCompound = true;
}

int QueryBlock::enclosingSelect(const SqlTokens &tokens, int index)
{
    int depth = 0;
    for (int i = index - 1; i >= 0; --i) {
        const SqlToken &token = tokens.at(i);
        if (token.isOperator(QLatin1StringView(")"))) {
            ++depth;
        } else if (token.isOperator(QLatin1StringView("("))) {
            if (depth == 0)
                return -1;
            --depth;
        } else if (depth == 0 && token.isWord(QLatin1StringView("SELECT"))) {
            return i;
        }
    }
    return -1;
}

const QueryBlock::Mark *QueryBlock::mark(Clause clause) const
{
    for (const Mark &mark : m_marks) {
        if (mark.clause == clause)
            return &mark;
    }
    return nullptr;
}

int QueryBlock::start(Clause clause) const
{
    const Mark *found = mark(clause);
    return found ? found->index : -1;
}

int QueryBlock::contentStart(Clause clause) const
{
    const Mark *found = mark(clause);
    return found ? found->index + found->keywordCount : -1;
}

int QueryBlock::contentEnd(Clause clause) const
{
    const Mark *found = mark(clause);
    if (!found)
        return -1;
    int next = m_end;
    for (const Mark &other : m_marks) {
        if (other.index > found->index && other.index < next)
            next = other.index;
    }
    return next;
}

QList<QPair<int, int>> QueryBlock::splitAtCommas(const SqlTokens &tokens, int first, int end)
{
    QList<QPair<int, int>> parts;
    int depth = 0;
    int start = first;
    for (int i = first; i < end; ++i) {
        if (tokens.at(i).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(i).isOperator(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && tokens.at(i).isOperator(QLatin1StringView(","))) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (start < end)
        parts.append({start, end});
    return parts;
}

QString QueryBlock::text(const QString &sql, const SqlTokens &tokens, int first, int end)
{
    QString result;
    for (int i = first; i < end; ++i) {
        if (i > first) {
            const int gapStart = tokens.at(i - 1).offset + int(tokens.at(i - 1).text.size());
            const QString gap = sql.mid(gapStart, tokens.at(i).offset - gapStart);
            result += gap.trimmed().isEmpty() ? gap : QStringLiteral(" ");
        }
        result += tokens.at(i).text;
    }
    return result;
}
