#pragma once

#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// ALTER TABLE: adds, changes, renames and drops columns and constraints. SQLite changes little in
// place, so the table is made again with its new definition and its rows (TableRebuild); physical
// attributes (storage, logging, compression, parallelism, partitions) are taken without effect.
// The caller brings the dictionary up to date.
void alterTable(EmulatorSession &session, const QString &sql, const SqlTokens &tokens);
