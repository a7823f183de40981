#pragma once

#include "platform/oracle/driver/ArrayBind.h"
#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/driver/OracleError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class RowSink;

using DriverRow = QList<QVariant>;

enum class ExecuteMode {
    Normal,
    // Parse and describe the select list only: columns() is filled, no row is produced and
    // nothing is changed.
    DescribeOnly,
};

// One statement handle of a connection. Used by one thread at a time; every call may raise
// OracleError. A call cut short by DriverConnection::breakCall() raises code 1013.
class DriverCursor
{
public:
    virtual ~DriverCursor() = default;

    // Parses the statement. `sql` is final: macros are already expanded, and binds are `:name`
    // placeholders. A parse error carries its offset within `sql`.
    virtual void prepare(const QString &sql) = 0;

    // After prepare(): the statement returns rows (SELECT, WITH); it then has columns to fetch.
    virtual bool isQuery() const = 0;

    // Runs the prepared statement with `binds` (only the placeholders the text holds; missing ones
    // raise ORA-01008). Out values are written back into `binds`. For a query this opens it.
    // Runs in auto-commit when the connection is set so.
    virtual void execute(std::vector<BindValue> &binds, ExecuteMode mode = ExecuteMode::Normal) = 0;

    // Runs the prepared INSERT, UPDATE, DELETE or MERGE once for each row of `binds` (in values
    // only). A row that fails does not stop the others: its error comes back with its row. A lost
    // connection or a break ends the whole call with its error; other statements raise an error
    // before anything runs. Runs in auto-commit when the connection is set so. Afterwards
    // rowsProcessed() counts the rows of every iteration.
    virtual ArrayExecuteResult executeArray(const std::vector<ArrayBind> &binds) = 0;

    // After execute() of a query: the select list.
    virtual QList<ColumnInfo> columns() const = 0;

    // Appends up to maxRows rows to `rows`, each with one value per column (OracleType.h tells the
    // value types). Returns the number appended; fewer than maxRows means the rows are exhausted.
    virtual int fetch(int maxRows, QList<DriverRow> &rows) = 0;

    // After execute() or executeArray(): the warning the statement succeeded with, e.g. ORA-24344
    // (success with compilation error) for a stored unit created with errors; nothing otherwise.
    virtual std::optional<OracleError> warning() const = 0;

    // Like fetch, but puts the values straight into `sink`, LOBs with their content. The default
    // goes through fetch(); a backend that can skip the QVariant per value does so.
    virtual int fetchInto(int maxRows, RowSink &sink);

    // After execute(): the SQL function code of the statement (3 INSERT, 4 SELECT, 5 UPDATE,
    // 9 DELETE, 34 PL/SQL block, 189 MERGE, ... 0 unknown).
    virtual int sqlFunctionCode() const = 0;

    // Rows inserted, updated, deleted or merged by the last execute; for a query, rows fetched so far.
    virtual qint64 rowsProcessed() const = 0;

    // Ends an open query and frees its server cursor; the statement stays prepared.
    virtual void close() = 0;
};

// Puts fetched rows into `sink`; LOB locators are read for their content.
void putDriverRows(const QList<DriverRow> &rows, const QList<ColumnInfo> &columns, RowSink &sink);
