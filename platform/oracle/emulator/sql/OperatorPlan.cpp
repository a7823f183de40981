#include "platform/oracle/emulator/sql/OperatorPlan.h"

#include "platform/oracle/emulator/sql/ReadableStatement.h"
#include "platform/oracle/emulator/sql/RowLimitClause.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Words that never begin an operand: the clauses and conditions operands stand between.
bool isStopWord(const SqlToken &token)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("IN"), QStringLiteral("LIKE"), QStringLiteral("BETWEEN"),
        QStringLiteral("ESCAPE"), QStringLiteral("AS"), QStringLiteral("ON"), QStringLiteral("BY"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("ALL"), QStringLiteral("DISTINCT"),
        QStringLiteral("UNIQUE"), QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("EXCEPT"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("JOIN"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("USING"), QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("NULLS"), QStringLiteral("OVER"), QStringLiteral("PARTITION"),
        QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("FETCH"), QStringLiteral("OFFSET"), QStringLiteral("WITH"),
        QStringLiteral("RETURNING"), QStringLiteral("RETURN"), QStringLiteral("EXISTS"), QStringLiteral("ANY"), QStringLiteral("SOME"),
        QStringLiteral("PRIOR"), QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("FOR"), QStringLiteral("OF"),
        QStringLiteral("DEFAULT"), QStringLiteral("CHECK"), QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
        QStringLiteral("REFERENCES"), QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"), QStringLiteral("TABLE"),
        QStringLiteral("VIEW"), QStringLiteral("INDEX"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"), QStringLiteral("MATCHED"), QStringLiteral("LIMIT"), QStringLiteral("CURSOR"), QStringLiteral("MODEL"),
        QStringLiteral("PIVOT"), QStringLiteral("UNPIVOT"), QStringLiteral("SIBLINGS"), QStringLiteral("NOCYCLE")};
    return token.kind == SqlToken::Word && words.contains(token.text.toUpper());
}

bool isArithmetic(const SqlToken &token)
{
    return token.kind == SqlToken::Operator
        && (token.text == u"+" || token.text == u"-" || token.text == u"*" || token.text == u"/" || token.text == u"||");
}

bool isIntervalUnit(const SqlToken &token)
{
    return token.isAnyWord({"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"});
}

struct Operand
{
    int first;
    int end; // past its last token
};

// Reads a statement's chains level by level: each parenthesis and CASE ... END is a level of its
// own, read in turn from a list, so that nesting costs no stack.
class ChainReader
{
public:
    ChainReader(const SqlTokens &tokens, QHash<int, QString> &before, QHash<int, QString> &after,
                QHash<int, QString> &replacement)
        : m_tokens(tokens)
        , m_before(before)
        , m_after(after)
        , m_replacement(replacement)
        , m_close(tokens.size(), -1)
    {
        matchGroups();
    }

    // Each rewritten chain as its first token, last token and the name Oracle would give it.
    std::vector<std::tuple<int, int, QString>> read()
    {
        std::vector<std::pair<int, int>> levels{{0, int(m_tokens.size())}};
        while (!levels.empty()) {
            const auto [first, end] = levels.back();
            levels.pop_back();
            const int stop = clauseEnd(first, end);
            for (int i = first; i < stop;) {
                WorkCheckpoint::pass();
                if (m_close.at(size_t(i)) > i) {
                    levels.emplace_back(i + 1, m_close.at(size_t(i)));
                    i = m_close.at(size_t(i)) + 1;
                } else {
                    ++i;
                }
            }
            readLevel(first, stop);
        }
        return std::move(m_chains);
    }

private:
    const SqlToken &token(int index) const { return m_tokens.at(index); }
    bool operatorAt(int index, int end, const char *op) const { return index < end && token(index).isOperator(QLatin1StringView(op)); }
    bool wordAt(int index, int end, const char *word) const { return index < end && token(index).isWord(QLatin1StringView(word)); }

    // The closing token of each "(" and CASE; a level that does not close is left as written.
    void matchGroups()
    {
        std::vector<int> open;
        for (int i = 0; i < m_tokens.size(); ++i) {
            WorkCheckpoint::pass();
            const SqlToken &current = token(i);
            if (current.isOperator(QLatin1StringView("(")) || current.isWord(QLatin1StringView("CASE"))) {
                open.push_back(i);
            } else if (current.isOperator(QLatin1StringView(")"))) {
                while (!open.empty() && token(open.back()).isWord(QLatin1StringView("CASE")))
                    open.pop_back();
                if (!open.empty()) {
                    m_close[size_t(open.back())] = i;
                    open.pop_back();
                }
            } else if (current.isWord(QLatin1StringView("END")) && !open.empty() && token(open.back()).isWord(QLatin1StringView("CASE"))) {
                m_close[size_t(open.back())] = i;
                open.pop_back();
            }
        }
    }

    // A row limiting clause is written by its own rewrite from its tokens: the level's chains stop there.
    int clauseEnd(int first, int end) const
    {
        for (int i = first; i < end; i = m_close.at(size_t(i)) > i ? m_close.at(size_t(i)) + 1 : i + 1) {
            if ((token(i).isWord(QLatin1StringView("FETCH")) || token(i).isWord(QLatin1StringView("OFFSET"))) && RowLimitClause::startsAt(m_tokens, i))
                return i;
        }
        return end;
    }

    // The operand starting at `i`: signs, then a literal, a bind, a name with its call and window,
    // a parenthesis, a CASE, a datetime or interval literal. End -1 when there is none.
    Operand operand(int i, int end) const
    {
        const int first = i;
        while (operatorAt(i, end, "-") || operatorAt(i, end, "+"))
            ++i;
        if (i >= end)
            return {first, -1};
        const SqlToken &current = token(i);
        const int close = m_close.at(size_t(i));
        if (current.isOperator(QLatin1StringView("(")) || current.isWord(QLatin1StringView("CASE")))
            return {first, close > i ? close + 1 : -1};
        if (current.kind == SqlToken::Number || current.kind == SqlToken::String || current.kind == SqlToken::Bind)
            return {first, postfix(i + 1, end)};
        if ((current.isWord(QLatin1StringView("DATE")) || current.isWord(QLatin1StringView("TIMESTAMP"))) && i + 1 < end
            && token(i + 1).kind == SqlToken::String)
            return {first, i + 2};
        if (current.isWord(QLatin1StringView("INTERVAL")) && i + 1 < end && token(i + 1).kind == SqlToken::String)
            return {first, interval(i + 2, end)};
        if (!current.isName() || isStopWord(current))
            return {first, -1};
        ++i;
        while (operatorAt(i, end, ".")) {
            if (i + 1 >= end || !token(i + 1).isName())
                return {first, -1}; // t.*
            i += 2;
        }
        if (operatorAt(i, end, "(") && m_close.at(size_t(i)) > i) {
            i = m_close.at(size_t(i)) + 1;
            if (wordAt(i, end, "OVER") && operatorAt(i + 1, end, "(") && m_close.at(size_t(i + 1)) > i + 1)
                i = m_close.at(size_t(i + 1)) + 1;
        }
        return {first, postfix(i, end)};
    }

    // Past an outer-join mark after an operand.
    int postfix(int i, int end) const { return operatorAt(i, end, "(+)") ? i + 1 : i; }

    // Past INTERVAL 'n' unit [(p)] [TO unit [(p)]], `i` after its literal.
    int interval(int i, int end) const
    {
        for (int part = 0; part < 2; ++part) {
            if (i >= end || !isIntervalUnit(token(i)))
                return part == 0 ? -1 : i;
            ++i;
            if (operatorAt(i, end, "(") && m_close.at(size_t(i)) > i)
                i = m_close.at(size_t(i)) + 1;
            if (part == 1 || !wordAt(i, end, "TO"))
                return i;
            ++i;
        }
        return i;
    }

    void readLevel(int first, int end)
    {
        for (int i = first; i < end;) {
            WorkCheckpoint::pass();
            const Operand start = operand(i, end);
            if (start.end < 0) {
                i = m_close.at(size_t(i)) > i ? m_close.at(size_t(i)) + 1 : i + 1;
                continue;
            }
            std::vector<Operand> operands{start};
            std::vector<int> operators;
            int next = start.end;
            while (next < end && isArithmetic(token(next))) {
                const Operand following = operand(next + 1, end);
                if (following.end < 0)
                    break;
                operators.push_back(next);
                operands.push_back(following);
                next = following.end;
            }
            if (needsRewrite(operators))
                plan(operands, operators);
            i = next;
        }
    }

    // A chain of multiplications alone is SQLite's to compute.
    bool needsRewrite(const std::vector<int> &operators) const
    {
        for (const int op : operators) {
            if (!token(op).isOperator(QLatin1StringView("*")))
                return true;
        }
        return false;
    }

    // The operands of one level of a chain (a chain's terms, a term's factors) as token ranges, and
    // the operators between them.
    struct Level
    {
        std::vector<Operand> items;
        std::vector<int> operators;
    };

    // Writes a chain by Oracle's precedence: * and / bind before + - ||, each left to right.
    void plan(const std::vector<Operand> &operands, const std::vector<int> &operators)
    {
        const int first = operands.front().first;
        const int last = operands.back().end - 1;
        // The terms, split at + - ||; each a run of factors split at * and /.
        Level terms;
        std::vector<Level> factors(1);
        factors.back().items.push_back(operands.front());
        for (size_t k = 0; k < operators.size(); ++k) {
            if (!isMultiplicative(operators[k])) {
                terms.operators.push_back(operators[k]);
                factors.emplace_back();
            } else {
                factors.back().operators.push_back(operators[k]);
            }
            factors.back().items.push_back(operands[k + 1]);
        }
        for (const Level &term : factors)
            terms.items.push_back({term.items.front().first, term.items.back().end});
        // A default is an expression in parentheses for SQLite.
        if (first > 0 && token(first - 1).isWord(QLatin1StringView("DEFAULT"))) {
            m_before[first] += u'(';
            m_after[last] += u')';
        }
        writeLevel(terms);
        for (const Level &term : factors)
            writeLevel(term);
        QString name;
        for (int i = first; i <= last; ++i)
            name += token(i).kind == SqlToken::Word ? token(i).text.toUpper() : token(i).text;
        m_chains.emplace_back(first, last, name);
    }

    // One level: two operands as the call of their operator, a product alone as SQLite's own in
    // parentheses, more as one ORA_CHAIN call (a call per group of them: SQLite takes a call's
    // arguments up to a limit), so that the text nests no deeper for a longer chain.
    void writeLevel(const Level &level)
    {
        const std::vector<int> &ops = level.operators;
        if (ops.empty())
            return;
        const int first = level.items.front().first;
        if (std::all_of(ops.cbegin(), ops.cend(), [this](int op) { return token(op).isOperator(QLatin1StringView("*")); })) {
            m_before[first] += u'(';
            m_after[level.items.back().end - 1] += u')';
            return;
        }
        if (ops.size() == 1) {
            m_before[first] += functionOf(ops.front()) + u'(';
            m_replacement[ops.front()] = QStringLiteral(",");
            m_after[level.items.back().end - 1] += u')';
            return;
        }
        // Each call takes the one before it and up to `perCall` operands more, the first all of its own
        // (SQLite takes 127 arguments); nested calls cost SQLite's parser about two parentheses each.
        constexpr size_t perCall = 120;
        constexpr size_t mostCalls = 16;
        const size_t calls = (ops.size() + perCall - 1) / perCall;
        if (calls > mostCalls)
            throw nestingTooDeep(token(first).offset);
        QString prefix;
        for (size_t call = calls; call-- > 0;) {
            QString symbols;
            for (size_t k = call * perCall; k < std::min(ops.size(), (call + 1) * perCall); ++k)
                symbols += token(ops[k]).text.at(0);
            prefix += QStringLiteral("ORA_CHAIN('%1', ").arg(symbols);
        }
        m_before[first] += prefix;
        for (size_t k = 0; k < ops.size(); ++k) {
            m_replacement[ops[k]] = QStringLiteral(",");
            if ((k + 1) % perCall == 0 || k + 1 == ops.size())
                m_after[level.items[k + 1].end - 1] += u')';
        }
    }

    bool isMultiplicative(int op) const { return token(op).isOperator(QLatin1StringView("*")) || isDivision(op); }
    bool isDivision(int op) const { return token(op).isOperator(QLatin1StringView("/")); }

    QString functionOf(int op) const
    {
        const QString &text = token(op).text;
        return text == u"+" ? QStringLiteral("ORA_ADD")
             : text == u"-" ? QStringLiteral("ORA_SUBTRACT")
             : text == u"/" ? QStringLiteral("ORA_DIVIDE")
                            : QStringLiteral("ORA_CONCAT");
    }

    const SqlTokens &m_tokens;
    QHash<int, QString> &m_before;
    QHash<int, QString> &m_after;
    QHash<int, QString> &m_replacement;
    std::vector<int> m_close;
    std::vector<std::tuple<int, int, QString>> m_chains;
};

} // namespace

OperatorPlan::OperatorPlan(const SqlTokens &tokens)
    : m_tokens(tokens)
{
    ChainReader reader(tokens, m_before, m_after, m_replacement);
    for (auto &[first, last, name] : reader.read()) {
        m_chains.insert(last, Chain{first, std::move(name)});
        m_spans.append({first, last});
    }
}

bool OperatorPlan::inChain(int index) const
{
    for (const auto &[first, last] : m_spans) {
        if (index >= first && index <= last)
            return true;
    }
    return false;
}

QString OperatorPlan::chainEndingAt(int index, int *first) const
{
    const auto found = m_chains.constFind(index);
    if (found == m_chains.cend())
        return {};
    *first = found->first;
    return found->name;
}
