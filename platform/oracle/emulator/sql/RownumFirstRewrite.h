#pragma once

#include <QString>

// Oracle numbers a block's rows as its WHERE clause passes them, before it groups, aggregates, runs
// analytic functions or sorts; SQLite's LIMIT, which a ROWNUM bound becomes, comes after all of
// them. A block with one table (or subquery) in its FROM clause, a ROWNUM condition in its WHERE
// clause and one of those later stages reads its table through a subquery that does the WHERE
// clause, ROWNUM included, under the table's own alias. A block of several tables, a hierarchical
// query and one that reads ROWID stay as written.
class RownumFirstRewrite
{
public:
    static QString apply(const QString &sql);
};
