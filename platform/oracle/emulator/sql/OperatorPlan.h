#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QHash>
#include <QString>

// Oracle's + - / and || as SQLite cannot compute them (NULL in ||, a zero divisor, dates, the
// precedence of ||): each chain of + - * / || in a statement is written by Oracle's precedence, a
// level of two operands as a call of ORA_ADD, ORA_SUBTRACT, ORA_DIVIDE or ORA_CONCAT, of more as one
// ORA_CHAIN call (so a chain of thousands of terms nests no deeper than one of three), a product
// staying SQLite's own in parentheses. The plan says by token what to write before it, in place of it (an operator) and
// after it; the rewriter writes that as it writes the tokens, so that error offsets stay those of
// the statement as written. A chain whose operands the plan cannot read is left as written.
class OperatorPlan
{
public:
    // `tokens`: a statement's significant tokens.
    explicit OperatorPlan(const SqlTokens &tokens);

    // What to write before token `index` (after the blanks before it); each text is handed out once.
    QString takeBefore(int index) { return m_before.take(index); }
    QString takeAfter(int index) { return m_after.take(index); }
    // What to write in place of token `index`, an operator of a chain; null when it is none.
    QString replacement(int index) const { return m_replacement.value(index); }
    // Whether token `index` belongs to a rewritten chain.
    bool inChain(int index) const;
    // The name Oracle gives a select-list column that is the chain ending at `index` ("SAL*12"); empty
    // when no chain ends there. `first` gets the chain's first token.
    QString chainEndingAt(int index, int *first) const;

private:
    struct Chain
    {
        int first;
        QString name;
    };

    const SqlTokens &m_tokens;
    QHash<int, QString> m_before;
    QHash<int, QString> m_after;
    QHash<int, QString> m_replacement;
    QHash<int, Chain> m_chains; // by last token
    QList<std::pair<int, int>> m_spans;
};
