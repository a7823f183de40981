#pragma once

#include <QVariant>

struct sqlite3_value;
struct sqlite3_context;
struct sqlite3_stmt;

// Conversions between SQLite's values and QVariant. Dates are stored as sortable text
// (OracleDateFormat.h); booleans as 1 and 0.
QVariant variantFromSqlite(sqlite3_value *value);
QVariant variantFromColumn(sqlite3_stmt *statement, int column);
void resultFromVariant(sqlite3_context *context, const QVariant &value);
// Binds `value` to the 1-based parameter `index`; returns SQLite's result code.
int bindVariant(sqlite3_stmt *statement, int index, const QVariant &value);
