#pragma once

struct sqlite3;

// SQLite keeps whatever a statement puts into a column; Oracle converts a value for a NUMBER, DATE or
// TIMESTAMP column, or refuses it. Each table with such columns has SQLite triggers that convert
// what an INSERT or an UPDATE put there (ORA_TYPED, with the session's NLS formats), so every write
// passes them: DML as written or bound, PL/SQL's, MERGE's, copies of rows. A row already in the typed
// form (nearly every one) costs the triggers' WHEN clause only.
namespace TypedColumns {

// Makes every table's triggers match its columns. A table whose triggers are new or changed converts
// the rows it holds, keeping a value that does not convert as it was. Run after each DDL statement and
// as a database opens (so a file written before columns were typed is converted once).
void sync(sqlite3 *db);

} // namespace TypedColumns
