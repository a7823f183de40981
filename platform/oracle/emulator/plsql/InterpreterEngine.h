#pragma once

// plsql/: the PL/SQL interpreter: parser, tree, runtime, the stored units and triggers each session
// compiles, and anonymous blocks; below it, statements and DDL reach it as the PlsqlEngine made here.
// Includes driver/ and below.

#include "platform/oracle/emulator/database/PlsqlEngine.h"

class EmulatorSession;

namespace plsql {

class SessionTracer;
class SessionTriggers;
class SessionUnits;

// The stored units and the triggers `session` compiled, and its tracer, made on first use.
SessionUnits &sessionUnits(EmulatorSession &session);
SessionTriggers &sessionTriggers(EmulatorSession &session);
SessionTracer &sessionTracer(EmulatorSession &session);

// How many entries of the interpreter run in the session now, nested in one another.
int recursiveSqlLevel(EmulatorSession &session);

// One entry of the interpreter in `session` from SQL or a client: a block, a stored function in a
// query, a trigger's body. An entry inside another is a level of recursive SQL, however they nest;
// Oracle stops past 50 (ORA-00036), and the thread's stack left bounds them too (ORA-06500).
class RecursiveSqlLevel
{
public:
    static constexpr int MaxLevels = 50;

    explicit RecursiveSqlLevel(EmulatorSession &session);
    ~RecursiveSqlLevel();
    RecursiveSqlLevel(const RecursiveSqlLevel &) = delete;
    RecursiveSqlLevel &operator=(const RecursiveSqlLevel &) = delete;

private:
    int &m_entries;
};

// The interpreter as statements, DML and DDL reach it.
const PlsqlEngine &interpreterEngine();

} // namespace plsql
