#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QList>
#include <QString>
#include <QStringList>

// GROUP BY with ROLLUP, CUBE and GROUPING SETS, with GROUPING(), GROUPING_ID() and GROUP_ID(), as
// one query block: its rows are joined with one numbered row per grouping set, and it groups by
// that number and by each grouping expression where the set has it (NULL where it has not). The
// select list, HAVING and ORDER BY read the grouped values through the same expressions, so
// super-aggregate rows show NULLs; ORDER BY keeps Oracle's NULLS LAST, and without one the rows
// come as Oracle's sorting groups them (each group's subtotal after its rows, the grand total last).
class GroupingSetsRewrite
{
public:
    static QString apply(const QString &sql);

private:
    using Set = QList<int>; // indexes into m_expressions, ascending

    GroupingSetsRewrite(const QString &sql, const SqlTokens &tokens);
    QString rewrite(int selectIndex);
    QList<Set> itemSets(int first, int end);
    QList<Set> unitSets(int first, int end, bool cube);
    QList<Set> groupingSetsList(int first, int end);
    int expressionIndex(int first, int end);
    QString key(int first, int end) const;
    QString substituted(int first, int end);
    QString selectItem(int first, int end);
    QString orderBy(int first, int end);
    QString call(int nameIndex, int &next);
    QString grouped(int expression) const;
    QString flag(int expression) const;
    QString setsHaving(int expression) const;
    // The grouping expression at `pos` and its length in tokens; -1 when none starts there.
    int matchAt(int pos, int end, int &length) const;
    // The index after a column reference (a dotted name, not a call) at `first`; `first` when none.
    int columnEnd(int first) const;

    QString m_sql;
    SqlTokens m_tokens;
    QList<QPair<int, int>> m_expressions; // token ranges of the distinct grouping expressions
    QStringList m_keys;
    QList<Set> m_sets;
};
