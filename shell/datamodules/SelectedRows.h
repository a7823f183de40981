#pragma once

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/driver/DriverCursor.h"

#include <QList>

class OracleSession;
class SqlCommand;

// Every row of a query read in one call, as plain values: what a worker thread fills before it
// hands the rows to the GUI thread, and what a one-value select reads.
struct SelectedRows
{
    QList<ColumnInfo> columns;
    QList<DriverRow> rows;

    int columnIndex(const QString &name) const;
};

// Opens `command` on `session` and reads all its rows; a lost connection is handled as an open.
SelectedRows SelectAllRows(OracleSession &session, SqlCommand &command);
