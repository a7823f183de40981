#pragma once

#include "platform/oracle/emulator/sql/StatementKind.h"
#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// CREATE, ALTER and DROP SEQUENCE: bounds kept to all their digits, NOMINVALUE/NOMAXVALUE as the
// direction's defaults, RESTART, SESSION and GLOBAL.
void runSequenceDdl(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind);
