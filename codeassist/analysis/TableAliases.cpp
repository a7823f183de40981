#include "codeassist/analysis/TableAliases.h"

#include "codeassist/analysis/AnalysisCache.h"

#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <algorithm>

namespace {

bool isWordEndFrom(QStringView lowerToken)
{
    static const char16_t *const kWords[] = {u";",         u"connect", u"for",   u"group", u"having", u"intersect",
                                             u"into",      u"limit",   u"lock",  u"minus", u"order",  u"procedure",
                                             u"set",       u"start",   u"union", u"where"};
    return std::any_of(std::begin(kWords), std::end(kWords), [lowerToken](const char16_t *w) {
        return lowerToken == QStringView(w);
    });
}

// Rules whose blocks end the search for the statement around the caret.
bool IsEndBlock(const BlockRule &rule)
{
    const QString name = rule.name.toLower();
    for (const char *prefix : {"function ", "cursor ", "if ", "case ", "dml ", "ddl ", "for_while ", "loop "}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return name == u"begin" || name == u"end" || name == u"variable";
}

// One walk over the tokens of a statement. The stop flag is set as soon as a step runs past the end
// of its span; every step returns at once while it is set.
class AliasFinder
{
public:
    AliasFinder(PlsqlAnalysis &analysis, int caret, TablesAliasesList &list, bool &withWith)
        : m_text(analysis.text())
        , m_tokens(analysis.tokens())
        , m_ranges(analysis.ranges())
        , m_caret(caret)
        , m_list(list)
        , m_withWith(withWith)
    {
    }

    void GetTablesFromString(int &cur, int last);

private:
    QString lower(int i) const
    {
        return i >= 0 && i < int(m_tokens.size()) ? m_tokens[size_t(i)].textIn(m_text).toString().toLower() : QString();
    }
    QString written(int i) const
    {
        return i >= 0 && i < int(m_tokens.size()) ? m_tokens[size_t(i)].textIn(m_text).toString() : QString();
    }
    bool isComment(int i) const { return m_tokens[size_t(i)].kind == TokenKind::Comment; }

    void SkipComments(int &cur, int last)
    {
        while (cur <= last && isComment(cur))
            ++cur;
        if (cur > last)
            m_stop = true;
    }
    void IncStartInd(int &cur, int last)
    {
        ++cur;
        SkipComments(cur, last);
    }
    // The range of the "(" at token i; -1 when no parenthesis block starts there.
    int parenthesisAt(int i) const;
    // Last token of a parenthesis block, the span's last while it is open.
    int closingToken(int range, int last) const
    {
        const int closing = m_ranges[size_t(range)].lastToken;
        return closing < 0 ? last : std::min(closing, last);
    }
    bool caretInside(int open, int closing) const
    {
        return m_caret > m_tokens[size_t(open)].start && m_caret < m_tokens[size_t(closing)].end();
    }
    // Moves on past a closing parenthesis; false when that ends the span.
    bool continueAfter(int &cur, int closing, int last)
    {
        cur = closing + 1;
        SkipComments(cur, last);
        return !m_stop;
    }
    QString textBetween(int fromOffset, int toOffset) const
    {
        return m_text.mid(fromOffset, toOffset - fromOffset).trimmed();
    }

    void GetTableFromWith(int &cur, int last, int withToken);
    void GetTableFromFrom(int &cur, int last);
    bool AvailableNextTable(int &cur, int last);
    void append(const QString &table, const QString &alias, int position, bool fromWith = false)
    {
        m_list.push_back({table, alias, position, fromWith});
    }

    const QString &m_text;
    const std::vector<PlsqlToken> &m_tokens;
    const std::vector<TextRange> &m_ranges;
    const int m_caret;
    TablesAliasesList &m_list;
    bool &m_withWith;
    bool m_stop = false;
};

int AliasFinder::parenthesisAt(int i) const
{
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), i,
                               [](const TextRange &r, int token) { return r.firstToken < token; });
    for (; it != m_ranges.end() && it->firstToken == i; ++it) {
        if (it->rule->kind == BlockRuleKind::OpenParenthesis)
            return it->index;
    }
    return -1;
}

void AliasFinder::GetTablesFromString(int &cur, int last)
{
    SkipComments(cur, last);
    if (m_stop || cur >= last)
        return;
    if (lower(cur) == u"update") {
        IncStartInd(cur, last);
        GetTableFromFrom(cur, last);
        while (!m_stop && lower(cur) == u",") {
            IncStartInd(cur, last);
            GetTableFromFrom(cur, last);
        }
    }
    if (!m_stop && lower(cur) == u"with") {
        const int withToken = cur;
        do
            GetTableFromWith(cur, last, withToken);
        while (!m_stop && cur <= last && lower(cur) == u",");
    }
    while (!m_stop && cur < last) {
        IncStartInd(cur, last);
        if (m_stop || lower(cur) != u"from")
            continue;
        IncStartInd(cur, last);
        GetTableFromFrom(cur, last);
        SkipComments(cur, last);
        while (AvailableNextTable(cur, last)) {
            IncStartInd(cur, last);
            GetTableFromFrom(cur, last);
        }
    }
}

void AliasFinder::GetTableFromWith(int &cur, int last, int withToken)
{
    SkipComments(cur, last);
    if (m_stop || cur >= last)
        return;
    IncStartInd(cur, last);
    const QString alias = written(cur);
    IncStartInd(cur, last);
    if (!m_stop && lower(cur) == u"as")
        IncStartInd(cur, last);
    if (m_stop)
        return;
    const int range = parenthesisAt(cur);
    if (range < 0)
        return;
    const int open = cur;
    const int closing = closingToken(range, last);
    QString body = textBetween(m_tokens[size_t(withToken)].start, m_tokens[size_t(closing)].end());
    if (!body.endsWith(u')'))
        body.chop(1);
    const QString table = u'(' + body + QStringLiteral(" select * from ") + alias + QStringLiteral(" where 1=0)");
    if (caretInside(open, closing)) {
        int inner = open;
        GetTablesFromString(inner, closing);
        m_stop = false;
    }
    if (!continueAfter(cur, closing, last))
        return;
    append(table, alias, m_tokens[size_t(open)].start, true);
    m_withWith = true;
}

void AliasFinder::GetTableFromFrom(int &cur, int last)
{
    SkipComments(cur, last);
    if (m_stop || cur > last)
        return;
    if (const int range = parenthesisAt(cur); range >= 0) {
        const int open = cur;
        const int closing = closingToken(range, last);
        const QString table = textBetween(m_tokens[size_t(open)].start, m_tokens[size_t(closing)].end());
        if (caretInside(open, closing)) {
            // The caller goes on with the sub-query's FROM list as if it were the statement's.
            while (cur < closing && lower(cur) != u"from")
                ++cur;
            return;
        }
        if (!continueAfter(cur, closing, last))
            return;
        QString alias;
        const QString token = lower(cur);
        // A symbol or a word that ends the FROM item is no alias: such a sub-query has none.
        if (token != u"," && m_tokens[size_t(cur)].kind != TokenKind::Symbol && !isWordEndFrom(token)) {
            alias = written(cur);
            IncStartInd(cur, last);
        }
        if (!alias.isEmpty())
            append(table, alias, m_tokens[size_t(open)].start);
        return;
    }

    QString table = written(cur);
    if (cur != last && table.startsWith(u'"') && (table.size() == 1 || !table.endsWith(u'"'))) {
        // A quoted name with blanks is several tokens.
        for (int k = cur + 1; k <= last; ++k) {
            if (written(k).endsWith(u'"')) {
                table = textBetween(m_tokens[size_t(cur)].start, m_tokens[size_t(k)].end());
                cur = k;
                break;
            }
        }
    }
    if (cur >= last) {
        append(table, {}, 0);
        return;
    }
    IncStartInd(cur, last);
    if (!m_stop && lower(cur) == u".") {
        IncStartInd(cur, last);
        if (m_stop) {
            append(table, {}, 0);
            return;
        }
        table += u'.' + written(cur);
        if (cur >= last) {
            append(table, {}, 0);
            return;
        }
        IncStartInd(cur, last);
    }
    if (m_stop) {
        append(table, {}, 0);
        return;
    }
    const QString token = lower(cur);
    if (token != u"," && !isWordEndFrom(token)) {
        append(table, written(cur), m_tokens[size_t(cur)].start);
        IncStartInd(cur, last);
    } else if (!table.isEmpty()) {
        append(table, {}, 0);
    }
}

bool AliasFinder::AvailableNextTable(int &cur, int last)
{
    SkipComments(cur, last);
    while (!m_stop && cur <= last) {
        const QString token = lower(cur);
        if (token == u"join" || token == u"from")
            return true;
        if (token == u",")
            return true;
        IncStartInd(cur, last);
    }
    return false;
}

} // namespace

namespace {

// The statement range around the offset: the innermost range at or before it, climbed up to its
// "Select" block; from a cursor's head its query. -1 inside a block that is no statement.
int statementAt(PlsqlAnalysis &analysis, int offset)
{
    int token = analysis.tokenAtOrBefore(offset);
    const std::vector<PlsqlToken> &tokens = analysis.tokens();
    const std::vector<TextRange> &ranges = analysis.ranges();
    int range = -1;
    for (; token >= 0 && range < 0; --token)
        range = analysis.innermostRangeAt(tokens[size_t(token)].start);
    if (range < 0)
        return -1;
    if (ranges[size_t(range)].rule->kind == BlockRuleKind::CursorStart) {
        const auto select = std::find_if(ranges.begin() + range, ranges.end(), [](const TextRange &r) {
            return r.rule->kind == BlockRuleKind::Select;
        });
        if (select == ranges.end())
            return -1;
        range = select->index;
    }
    for (; range >= 0; range = ranges[size_t(range)].parent) {
        if (IsEndBlock(*ranges[size_t(range)].rule))
            return -1;
        if (ranges[size_t(range)].rule->kind == BlockRuleKind::Select)
            return range;
    }
    return -1;
}

// The innermost parenthesis of the statement that holds the offset strictly inside: what the walk
// depends on besides the statement.
int parenthesisScope(PlsqlAnalysis &analysis, int statement, int offset)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    const std::vector<PlsqlToken> &tokens = analysis.tokens();
    const TextRange &outer = ranges[size_t(statement)];
    const int end = analysis.rangeEndOffset(statement);
    int scope = -1;
    for (int r = statement + 1; r < int(ranges.size()) && ranges[size_t(r)].startOffset < end; ++r) {
        const TextRange &range = ranges[size_t(r)];
        if (range.rule->kind != BlockRuleKind::OpenParenthesis || range.firstToken < outer.firstToken)
            continue;
        if (offset > tokens[size_t(range.firstToken)].start && offset < analysis.rangeEndOffset(r))
            scope = r;
    }
    return scope;
}

} // namespace

void GetAliases(PlsqlAnalysis &analysis, int pCursorPos, TablesAliasesList &TablesAliasesList, bool &AWithWith)
{
    AWithWith = false;
    const int statement = statementAt(analysis, pCursorPos);
    if (statement < 0)
        return;
    const AnalysisCache::Aliases &found =
        AnalysisCache::instance().aliases(analysis, statement, parenthesisScope(analysis, statement, pCursorPos), [&] {
            AnalysisCache::Aliases aliases;
            const TextRange &range = analysis.ranges()[size_t(statement)];
            int first = range.firstToken;
            const int last = range.isOpen() ? int(analysis.tokens().size()) - 1 : range.lastToken;
            AliasFinder(analysis, pCursorPos, aliases.list, aliases.withWith).GetTablesFromString(first, last);
            return aliases;
        });
    TablesAliasesList.insert(TablesAliasesList.end(), found.list.begin(), found.list.end());
    AWithWith = found.withWith;
}
