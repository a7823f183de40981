#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// CREATE [GLOBAL TEMPORARY] TABLE: columns and constraints as SQLite takes them (identity columns
// draw on a sequence of their own); what follows the column list (storage, tablespace, logging,
// compression, partitioning, ON COMMIT) is taken without effect. A temporary table is recorded as one.
void createTable(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, const QualifiedName &name);

// CREATE [UNIQUE | BITMAP] INDEX: bitmap and partition-local indexes are plain indexes here; the
// attributes after the column list are taken without effect.
void createIndex(EmulatorSession &session, const QString &sql, const SqlTokens &tokens);
