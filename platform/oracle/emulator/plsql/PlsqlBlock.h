#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/sql/SqlToken.h"

#include <vector>

class EmulatorSession;

// Runs an anonymous PL/SQL block (or CALL) sent by a client: parsed whole first (errors raise
// ORA-06550 before anything runs), then executed with the client's binds in and out.
void runPlsqlBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds);
