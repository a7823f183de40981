#pragma once

// plsql/: the PL/SQL interpreter: parser, tree, runtime, the stored units and triggers each session
// compiles, and anonymous blocks; below it, statements and DDL reach it as the PlsqlEngine made here.
// Includes driver/ and below.

#include "platform/oracle/emulator/database/PlsqlEngine.h"

class EmulatorSession;

namespace plsql {

class SessionTriggers;
class SessionUnits;

// The stored units and the triggers `session` compiled, made on first use.
SessionUnits &sessionUnits(EmulatorSession &session);
SessionTriggers &sessionTriggers(EmulatorSession &session);

// The interpreter as statements, DML and DDL reach it.
const PlsqlEngine &interpreterEngine();

} // namespace plsql
