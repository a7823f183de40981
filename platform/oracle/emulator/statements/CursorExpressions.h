#pragma once

#include "platform/oracle/emulator/sqlite/RowSource.h"

#include <memory>

class EmulatorSession;
class PreparedStatement;

// CURSOR(subquery) in a query's select list. The subquery becomes a query of its own whose references
// to the outer query's columns are binds; in the outer query the expression becomes the array of
// those columns' values, under a column name of its own. While a row is fetched, NestedCursorRows
// runs the subquery with that row's values and hands on its rows as the cell's NestedRows.
// A collection in the select list (a collection type's constructor, CAST(MULTISET(subquery) AS type))
// is read the same way: its elements are the rows of a subquery, and its cell holds them.
struct CursorExpression
{
    QString column;   // the outer query's column that carries the values
    QString heading;  // the column's name in the result
    QString subquery; // Oracle text; the outer references are binds EMU_OUTER1, EMU_OUTER2, ...
    QString collectionType; // "OWNER.NAME" of a collection's type; empty for a cursor
};

class CursorExpressions
{
public:
    // Takes the cursor expressions and collections out of the query `sql` (outermost ones; a
    // subquery's own come out when it runs), leaving it as the outer query; none when it has none.
    static QList<CursorExpression> extract(EmulatorSession &session, QString &sql);
};

class NestedCursorRows : public RowSource
{
public:
    NestedCursorRows(EmulatorSession &session, std::unique_ptr<RowSource> rows, const QList<CursorExpression> &cursors);
    ~NestedCursorRows() override;

    QList<ColumnInfo> columns() const override { return m_columns; }
    int fetch(int maxRows, QList<DriverRow> &rows) override;

private:
    struct Nested
    {
        int column;
        std::unique_ptr<PreparedStatement> query;
        bool collection;
    };

    EmulatorSession &m_session;
    std::unique_ptr<RowSource> m_rows;
    QList<ColumnInfo> m_columns;
    std::vector<Nested> m_nested;
};
