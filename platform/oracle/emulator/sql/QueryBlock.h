#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QList>

// The clauses of one SELECT at one parenthesis level, as indexes into significant tokens. Used by
// the rewrites that restructure a query block (outer joins, hierarchical queries).
class QueryBlock
{
public:
    enum Clause { Select, From, Where, StartWith, ConnectBy, GroupBy, Having, OrderBy };

    // The block whose SELECT is at `selectIndex`.
    QueryBlock(const SqlTokens &tokens, int selectIndex);

    // The SELECT of the block that holds the token at `index`, -1 when there is none.
    static int enclosingSelect(const SqlTokens &tokens, int index);

    // The index of the clause's first word, -1 when the block has none.
    int start(Clause clause) const;
    // The first token of the clause's content (after its keywords).
    int contentStart(Clause clause) const;
    // The token after the clause's content: the next clause, or the end of the block.
    int contentEnd(Clause clause) const;
    // The first token after the block: ")" closing it, a set operator, or the end of the tokens.
    int end() const { return m_end; }
    // Whether a set operator joins the block with another (an ORDER BY then belongs to the whole).
    bool inCompound() const { return m_inCompound; }

    // Splits tokens[first, end) at the top-level commas.
    static QList<QPair<int, int>> splitAtCommas(const SqlTokens &tokens, int first, int end);
    // The source text of tokens[first, end): the written spacing, comments as one blank.
    static QString text(const QString &sql, const SqlTokens &tokens, int first, int end);

private:
    struct Mark
    {
        Clause clause;
        int index;
        int keywordCount;
    };
    const Mark *mark(Clause clause) const;

    QList<Mark> m_marks;
    int m_end = 0;
    bool m_inCompound = false;
};
