#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;
struct sqlite3;

// A table's partitioning as the dictionary shows it: the kind and key of its partitions and
// subpartitions (range, list, hash; range with an interval), each partition with its bound and
// tablespace. The rows stay in the one SQLite table: partitions change no query's path.
namespace TablePartitions {

// Records the PARTITION BY clause of CREATE TABLE, if it has one.
void recordCreate(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &table);
// ALTER TABLE ... ADD | DROP | RENAME | MODIFY | TRUNCATE PARTITION (or SUBPARTITION): true when the
// statement was one of these and has been applied.
bool alter(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, int pos, const QualifiedName &table);
// Forgets a dropped table's partitioning.
void forget(sqlite3 *db, const QualifiedName &table);

} // namespace TablePartitions
