#pragma once

#include "platform/oracle/emulator/sqlite/RowSource.h"

#include <functional>

struct sqlite3_stmt;
class OracleError;

// The rows of a running SQLite query, typed the way Oracle would describe its columns.
class SqliteRows : public RowSource
{
public:
    using ErrorMapper = std::function<OracleError()>;

    // Steps to the first row (unless describing only) so that expression columns get their types
    // from their values. The statement stays owned by the caller.
    SqliteRows(sqlite3_stmt *statement, bool describeOnly, ErrorMapper errorMapper);

    QList<ColumnInfo> columns() const override { return m_columns; }
    int fetch(int maxRows, QList<DriverRow> &rows) override;
    int fetchInto(int maxRows, RowSink &sink) override;

private:
    void step();
    void putColumn(int column, RowSink &sink) const;

    sqlite3_stmt *m_statement;
    ErrorMapper m_errorMapper;
    QList<ColumnInfo> m_columns;
    bool m_hasRow = false;
};
