/*
 * Keeps the interpreter's state for a session and offers the interpreter to the SQL side as a
 * PlsqlEngine. The state is made on first use, belongs to the session, and is what the accessor
 * functions hand out references into. RecursiveSqlLevel counts entries in that same state, which
 * is how runBlock tells an outermost block, reported to the tracer as a program, from a nested
 * one.
 */
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"

#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlBlock.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlSqlFunctions.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/SessionTracer.h"
#include "platform/oracle/emulator/plsql/TriggerBody.h"

namespace plsql {

namespace {

struct SessionState final : PlsqlSessionState
{
    explicit SessionState(EmulatorSession &session)
        : units(session)
        , triggers(session)
        , tracer(session)
    {
    }

    SessionUnits units;
    SessionTriggers triggers;
    SessionTracer tracer;
    ParsedBlocks blocks;
    int entries = 0; // the interpreter's entries running now, nested in one another
    int sqliteCalls = 0; // of them, those inside an SQLite call
    // Not owned; runningRuntime returns this pointer by reference, so callers can set it as well
    // as read it.
    Runtime *running = nullptr;
};

SessionState &stateOf(EmulatorSession &session)
{
    if (!session.plsqlState())
        session.setPlsqlState(std::make_unique<SessionState>(session));
    // The cast is unchecked, so the session's PL/SQL state must be a SessionState and nothing
    // else.
    return static_cast<SessionState &>(*session.plsqlState());
}

class Interpreter final : public PlsqlEngine
{
public:
    void runBlock(EmulatorSession &session, const QString &sql, const SqlTokens &tokens, std::vector<BindValue> &binds) const override
    {
        // Must precede the test below, because it has already counted this block: an outermost one
        // sees 1, a block inside it 2 or more.
        const RecursiveSqlLevel level(session);
        SessionState &state = stateOf(session);
        if (state.entries > 1) {
            runPlsqlBlock(session, state.blocks, sql, tokens, binds);
            return;
        }
        // An outermost block is a program the debugger may follow.
        state.tracer.programStarted();
        try {
            runPlsqlBlock(session, state.blocks, sql, tokens, binds);
        } catch (...) {
            // The tracer hears of the end on failure too, before the error travels on.
            state.tracer.programEnded();
            throw;
        }
        state.tracer.programEnded();
    }
    void fireTriggers(EmulatorSession &session, const std::vector<const TableTrigger *> &triggers, const QStringList &columns,
                      DmlEvent event, const QStringList &setColumns, const QVariantList *oldRow, QVariantList *newRow) const override
    {
        // Without the qualifier the name would find this member, which would call itself.
        plsql::fireTriggers(session, triggers, columns, event, setColumns, oldRow, newRow);
    }
    std::vector<CompileProblem> compileProblems(EmulatorSession &session, const QString &owner, const QString &name,
                                                const QString &type, const QString &text) const override
    {
        return plsql::compileProblems(session, owner, name, type, text);
    }
    void registerStoredFunctions(EmulatorSession &session, const QString &owner, const QString &name, const QString &type) const override
    {
        ::registerStoredFunctions(session, owner, name, type);
    }
    CollectionRows collectionRows(EmulatorSession &session, const QString &schema, const QStringList &name) const override
    {
        return ::collectionRows(session, schema, name);
    }
};

} // namespace

RecursiveSqlLevel::RecursiveSqlLevel(EmulatorSession &session, Caller caller)
    : m_entries(stateOf(session).entries)
{
    // Tested before counting, so 50 entries still admit one more: the outermost plus 50 nested,
    // and the next is refused. Both checks stand ahead of the increments because a constructor
    // that throws gets no destructor call, and a raised counter would stay raised.
    if (m_entries > MaxLevels)
        throw OracleError::fromCode(36, QStringLiteral("maximum number of recursive SQL levels (%1) exceeded").arg(MaxLevels));
    checkStack();
    ++m_entries;
    if (caller == Caller::SqliteCall) {
        m_sqliteCalls = &stateOf(session).sqliteCalls;
        ++*m_sqliteCalls;
    }
}

RecursiveSqlLevel::~RecursiveSqlLevel()
{
    --m_entries;
    if (m_sqliteCalls)
        --*m_sqliteCalls;
}

Runtime *&runningRuntime(EmulatorSession &session)
{
    return stateOf(session).running;
}

bool insideSqliteCall(EmulatorSession &session)
{
    return stateOf(session).sqliteCalls > 0;
}

SessionUnits &sessionUnits(EmulatorSession &session)
{
    return stateOf(session).units;
}

SessionTriggers &sessionTriggers(EmulatorSession &session)
{
    return stateOf(session).triggers;
}

SessionTracer &sessionTracer(EmulatorSession &session)
{
    return stateOf(session).tracer;
}

const PlsqlEngine &interpreterEngine()
{
    // One engine serves all sessions, since it has no fields and works on the session passed in.
    static const Interpreter engine;
    return engine;
}

} // namespace plsql
