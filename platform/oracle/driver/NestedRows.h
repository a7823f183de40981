#pragma once

#include "platform/oracle/driver/DriverCursor.h"

#include <QMetaType>

// The value of a cursor or collection column: its rows, read while the row that holds it was
// fetched. A data set of its own inside a cell, so it can be opened again at any time.
struct NestedRows
{
    QList<ColumnInfo> columns;
    QList<DriverRow> rows;
};

Q_DECLARE_METATYPE(NestedRows)

// The nested rows of a cell as a cursor a query reads like any other; it serves each row once.
class NestedRowsCursor : public DriverCursor
{
public:
    explicit NestedRowsCursor(NestedRows rows);

    void prepare(const QString &) override {}
    bool isQuery() const override { return true; }
    void execute(std::vector<BindValue> &, ExecuteMode) override { m_next = 0; }
    ArrayExecuteResult executeArray(const std::vector<ArrayBind> &) override;
    QList<ColumnInfo> columns() const override { return m_rows.columns; }
    int fetch(int maxRows, QList<DriverRow> &rows) override;
    std::optional<OracleError> warning() const override { return std::nullopt; }
    int sqlFunctionCode() const override { return 4; }
    qint64 rowsProcessed() const override { return m_next; }
    void close() override { m_next = m_rows.rows.size(); }

private:
    NestedRows m_rows;
    qsizetype m_next = 0;
};
