#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QString>

// Oracle's "(+)" outer joins as ANSI joins: in each query block, the conditions that mark a table
// with "(+)" become the ON of a LEFT JOIN of that table, placed after the tables they refer to.
// A block it cannot restructure (an OR around a marked condition, marks on two tables in one
// condition, an unqualified marked column) stays as written and fails as invalid SQL.
class OuterJoinRewrite
{
public:
    static QString apply(const QString &sql);

private:
    explicit OuterJoinRewrite(const QString &sql);
    // The text with the block holding the first mark restructured; empty when it cannot be.
    QString rewriteFirstBlock() const;

    QString m_sql;
    SqlTokens m_tokens;
};
