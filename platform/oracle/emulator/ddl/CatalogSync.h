#pragma once

#include <QStringList>

struct sqlite3;

// Brings the dictionary's tables, views, columns, constraints and indexes in line with SQLite's own
// schema; run after every statement that changes the schema. Objects that appear get the current
// time as created and last DDL time; objects that are gone leave the dictionary with their comments.
// Tables' typed columns get their conversion triggers (TypedColumns).
void syncCatalog(sqlite3 *db);

// The columns of a constraint as the dictionary lists them, in key order.
QStringList constraintColumns(sqlite3 *db, const QString &owner, const QString &constraint);
