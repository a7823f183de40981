#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/sql/SqlToken.h"

#include <vector>

class EmulatorSession;

// Runs an anonymous PL/SQL block (or CALL) the way the emulator can: a sequence of assignments,
// routine calls served by handlers, SQL statements, SELECT INTO, OPEN FOR, EXECUTE IMMEDIATE and
// RAISE_APPLICATION_ERROR, with simple local variables. Anything else raises an ORA-06550 error.
void runPlsqlBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds);
