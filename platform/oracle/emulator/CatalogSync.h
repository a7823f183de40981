#pragma once

struct sqlite3;

// Brings the dictionary's tables, views, columns, constraints and indexes in line with SQLite's own
// schema; run after every statement that changes the schema. Objects that appear get the current
// time as created and last DDL time; objects that are gone leave the dictionary with their comments.
void syncCatalog(sqlite3 *db);
