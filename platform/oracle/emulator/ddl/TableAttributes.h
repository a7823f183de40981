#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

struct sqlite3;

// The attribute clauses of CREATE and ALTER TABLE that ALL_TABLES shows (compression, result cache,
// ON COMMIT PRESERVE ROWS, READ ONLY, logging, cache, block and transaction settings, tablespace, row
// movement, degree), kept by name. READ ONLY is enforced by SQLite triggers on the table that raise
// ORA-12081, so a table without it costs its DML nothing.
namespace TableAttributes {

// Records the clauses after CREATE TABLE's column list.
void recordCreate(sqlite3 *db, const SqlTokens &tokens, const QualifiedName &table);
// ALTER TABLE name <attribute clauses>: true when every clause from `pos` on is one of these and has
// been applied; false (nothing done) for any other ALTER TABLE.
bool alter(sqlite3 *db, const SqlTokens &tokens, int pos, const QualifiedName &table);
// Puts back the READ ONLY triggers of read-only tables that lost them (a rebuilt or renamed table).
void restoreReadOnly(sqlite3 *db);
// Forgets a dropped table's attributes.
void forget(sqlite3 *db, const QualifiedName &table);

} // namespace TableAttributes
