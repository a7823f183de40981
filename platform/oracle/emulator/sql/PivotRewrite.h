#pragma once

#include "platform/oracle/emulator/sql/StatementParts.h"

#include <QString>
#include <QStringList>
#include <functional>

// A FROM item with PIVOT or UNPIVOT as the query Oracle means by it.
//   source PIVOT (agg(x) [AS a], ... FOR col | (cols) IN (value | (values) [AS alias], ...)): the
//   source grouped by its other columns, one aggregate per value and aggregate, named as Oracle
//   names them (the value's alias or text, then "_" and the aggregate's alias).
//   source UNPIVOT [INCLUDE | EXCLUDE NULLS] (v | (vs) FOR name IN (col | (cols) [AS literal], ...)):
//   each source row once per listed column, its other columns kept, NULL values left out unless
//   INCLUDE NULLS; the rows of one source row together, the columns in the listed order.
// PIVOT XML is left as written.
class PivotRewrite
{
public:
    // Names the columns of an Oracle query.
    using QueryColumns = std::function<QStringList(const QString &query)>;

    static QString apply(const QString &sql, const QueryColumns &columns);

private:
    PivotRewrite(const QString &sql, const SqlTokens &tokens, const QueryColumns &columns);
    // The text with the clause at `at` rewritten.
    QString rewrite(int at);
    QString pivot(const QString &source, int first, int end) const;
    QString unpivot(const QString &source, bool includeNulls, int first, int end) const;
    // The source's columns that are not among `used` (upper-case names), quoted, in order.
    QStringList otherColumns(const QString &source, const QStringList &used) const;
    // The names of [first, end): one name, or a parenthesised list of them.
    QStringList names(int first, int end) const;

    QString m_sql;
    SqlTokens m_tokens;
    StatementParts m_parts;
    const QueryColumns &m_columns;
};
