#pragma once

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// The DDL that maintains objects rather than defining them: ANALYZE,
// ALTER INDEX ... REBUILD, ALTER VIEW/SYNONYM ... COMPILE, PURGE, and the checks Oracle makes before
// DROP TABLE (ORA-02449 unless CASCADE CONSTRAINTS) and TRUNCATE (ORA-02266) of a referenced table.
// Returns false for a statement it leaves to the general DDL.
bool runMaintenanceDdl(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
