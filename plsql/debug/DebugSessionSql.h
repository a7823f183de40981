#pragma once

#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/driver/DriverCursor.h"

#include <QList>
#include <QString>

// SQL run inside the debugged session while a run is stopped: a query goes there as a block that
// fetches its rows by position, one variable per column, and hands every value back as text cut to
// 1,000 characters (LOBs read through DBMS_LOB, a BLOB as hexadecimal).

// The block DBMS_DEBUG.EXECUTE runs for `query`, whose select list is `columns`: the values of each
// row one after another in its :1.
QString DebugQueryBlock(const QString &query, const QList<ColumnInfo> &columns);

// The rows of a query's answer: `lengths` holds "length;" per value (-1 for null), `values` the
// values one after another, each behind a leading "!"; `columnCount` values make a row, the last row
// takes what is left.
QList<DriverRow> DebugQueryRows(const QString &lengths, const QString &values, int columnCount);
