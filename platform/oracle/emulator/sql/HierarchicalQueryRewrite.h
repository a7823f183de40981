#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QString>
#include <QStringList>

// Oracle's hierarchical queries (START WITH, CONNECT BY [NOCYCLE] PRIOR, LEVEL, SYS_CONNECT_BY_PATH,
// CONNECT_BY_ISCYCLE, CONNECT_BY_ISLEAF, ORDER SIBLINGS BY) as a recursive common table expression.
// The block's rows (its joins and, with several tables, its WHERE) are numbered once; the tree grows
// from the START WITH rows depth first, so rows come in Oracle's order; a row already on the path
// ends a branch when the condition has PRIOR, as NOCYCLE does.
class HierarchicalQueryRewrite
{
public:
    static QString apply(const QString &sql);

private:
    struct Side
    {
        QString prefix; // the alias that qualifies plain column names, empty for none
        QString level;  // what LEVEL reads there
        bool sourceColumns = false; // qualified columns as written, for the select over the block's own tables
    };
    struct Range
    {
        int first;
        int end;
    };

    explicit HierarchicalQueryRewrite(const QString &sql);
    // The text with the first hierarchical block restructured; empty when there is none.
    QString rewriteFirstBlock();
    QString expression(int first, int end, const Side &side, const Side *prior = nullptr);
    QString connectCondition(int first, int end);
    QString selectList(int first, int end);
    QString siblingKeys(int first, int end);
    int operandEnd(int first, int end) const;
    QString gapBefore(int index) const;
    bool isColumnWord(int index, int end) const;

    QString m_sql;
    SqlTokens m_tokens;
    QStringList m_qualified;       // "ALIAS.COLUMN" names the block reads
    QList<QPair<Range, Range>> m_paths; // SYS_CONNECT_BY_PATH: value and separator
    QList<QPair<QString, QString>> m_joinKeys; // child-side and parent-side expressions of PRIOR equalities
    QStringList m_keyColumns;      // ORDER SIBLINGS BY keys as (anchor, recursive, direction)
    QStringList m_keyRecursive;
    QStringList m_keyDirections;
    QString m_connectOn;
    bool m_hasPrior = false;
};
