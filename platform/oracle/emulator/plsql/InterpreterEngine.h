#pragma once

// plsql/: the PL/SQL interpreter: parser, tree, runtime, the stored units and triggers each session
// compiles, and anonymous blocks; below it, statements and DDL reach it as the PlsqlEngine made here.
// Includes driver/ and below.

#include "platform/oracle/emulator/database/PlsqlEngine.h"

class EmulatorSession;

namespace plsql {

class Runtime;
class SessionTracer;
class SessionTriggers;
class SessionUnits;

// The stored units and the triggers `session` compiled, and its tracer, made on first use.
SessionUnits &sessionUnits(EmulatorSession &session);
SessionTriggers &sessionTriggers(EmulatorSession &session);
SessionTracer &sessionTracer(EmulatorSession &session);
// The innermost runtime running in the session now; null when none.
Runtime *&runningRuntime(EmulatorSession &session);

// One entry of the interpreter in `session` from SQL or a client: a block, a stored function in a
// query, a trigger's body. An entry inside another is a level of recursive SQL, however they nest;
// Oracle stops past 50 (ORA-00036), and the thread's stack left bounds them too (ORA-06500).
class RecursiveSqlLevel
{
public:
    static constexpr int MaxLevels = 50;
    // A stored function in a query runs inside an SQLite call of the statement reading it.
    enum class Caller { Statement, SqliteCall };

    explicit RecursiveSqlLevel(EmulatorSession &session, Caller caller = Caller::Statement);
    ~RecursiveSqlLevel();
    RecursiveSqlLevel(const RecursiveSqlLevel &) = delete;
    RecursiveSqlLevel &operator=(const RecursiveSqlLevel &) = delete;

private:
    int &m_entries;
    int *m_sqliteCalls = nullptr;
};

// Whether the session's PL/SQL runs inside an SQLite call now (a function in a query): the
// connection is busy with that statement until it returns, so the session must not wait there
// for others to use it.
bool insideSqliteCall(EmulatorSession &session);

// The interpreter as statements, DML and DDL reach it.
const PlsqlEngine &interpreterEngine();

} // namespace plsql
