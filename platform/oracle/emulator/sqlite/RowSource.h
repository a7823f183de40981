#pragma once

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/driver/DriverCursor.h"

#include <QList>

class RowSink;

// The rows of an executed query, fetched page by page under the database lock.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QList<ColumnInfo> columns() const = 0;
    // Appends up to maxRows rows; returns how many.
    virtual int fetch(int maxRows, QList<DriverRow> &rows) = 0;
    // The same into a sink (DriverCursor::fetchInto).
    virtual int fetchInto(int maxRows, RowSink &sink);
};

// Rows known in advance: staged responses and the like.
class BufferedRows : public RowSource
{
public:
    BufferedRows(QList<ColumnInfo> columns, QList<DriverRow> rows);
    // Columns typed from the values of the first row that has them.
    static std::unique_ptr<BufferedRows> fromValues(const QStringList &names, const QList<QList<QVariant>> &rows);

    QList<ColumnInfo> columns() const override { return m_columns; }
    int fetch(int maxRows, QList<DriverRow> &rows) override;

private:
    QList<ColumnInfo> m_columns;
    QList<DriverRow> m_rows;
    qsizetype m_next = 0;
};
