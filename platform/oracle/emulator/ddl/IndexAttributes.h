#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

// What CREATE and ALTER INDEX say of an index beyond its columns, which SQLite does not keep: the
// expressions of a function-based index as the dictionary writes them, key compression with its
// prefix length, LOCAL partitioning, and the physical attributes. Kept by the ALL_INDEXES column
// they show in ("EXPRESSION n" for the n-th key).
namespace IndexAttributes {

// Records CREATE [UNIQUE | BITMAP] INDEX's expressions and the clauses after its column list.
void recordCreate(sqlite3 *db, const SqlTokens &tokens, const QualifiedName &index);
// ALTER INDEX name REBUILD [clauses] at `pos`: keeps what its clauses change.
void alter(sqlite3 *db, const SqlTokens &tokens, int pos, const QualifiedName &index);
void rename(sqlite3 *db, const QualifiedName &index, const QString &newName);
// Forgets the attributes of indexes that are gone (dropped, or with their table).
void forgetDropped(sqlite3 *db);

} // namespace IndexAttributes
