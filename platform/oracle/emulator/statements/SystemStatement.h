#pragma once

#include "platform/oracle/sql/SqlToken.h"

class EmulatorSession;

// ALTER SYSTEM: KILL SESSION 'sid, serial#[, @inst]' [IMMEDIATE] and DISCONNECT SESSION 'sid, serial#'
// [POST_TRANSACTION | IMMEDIATE] end another session of the database for a user with the ALTER SYSTEM
// privilege; the rest of ALTER SYSTEM changes the instance, which no user may here (ORA-01031).
void runAlterSystem(EmulatorSession &session, const SqlTokens &tokens);
