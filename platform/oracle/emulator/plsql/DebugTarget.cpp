/*
 * Decides at a program's statements and raised exceptions whether its thread halts for the
 * debugger, and holds it there until the debugger answers or a timeout is settled. programStarted
 * must come first: it turns the armed switch into the running one and clears what the previous
 * program left. After that, statementReached and exceptionRaised weigh the flags and stack depth
 * recorded by the last stop, and stop waits at the rendezvous. The stopped frame is also the guard
 * that keeps a nested statement from stopping again.
 */
#include "platform/oracle/emulator/plsql/DebugTarget.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/DebugFrames.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlRoutine.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"

namespace plsql {

namespace {

// Frames without a routine are passed over, so routine, bare frame, routine counts as 2.
int debugStackDepth(const Frame &frame)
{
    int depth = 0;
    for (const Frame *f = &frame; f; f = f->caller)
        depth += f->routine ? 1 : 0;
    return depth;
}

} // namespace

DebugTarget::DebugTarget(EmulatorSession &session, std::shared_ptr<DebugRendezvous> rendezvous)
    : m_session(session)
    , m_rendezvous(std::move(rendezvous))
{
}

DebugTarget::~DebugTarget()
{
    m_rendezvous->programEnded();
}

void DebugTarget::setDebugOn(bool on)
{
    // DEBUG_ON takes effect with the next program; DEBUG_OFF at once.
    m_armed = on;
    if (!on)
        m_on = false;
}

void DebugTarget::programStarted()
{
    // m_armed is copied and stays set, so later programs are debugged too until DEBUG_OFF.
    m_on = m_armed;
    m_atEntry = m_on;
    m_flags = 0;
    m_stopDepth = 0;
    m_debugInfo.clear();
}

void DebugTarget::statementReached(Frame &frame)
{
    if (!m_on || !mayStopIn(frame))
        return;
    // This comes before the attached test, so the program waits at its entry for a debugger still
    // to come. The same statement then goes through the checks below: after an entry stop at depth
    // 1, a continue with BreakNextLine stops here again, now with its real line.
    if (m_atEntry) {
        m_atEntry = false;
        stop(frame, debug::ReasonInterpreterStarting, 0);
        // A timeout inside stop may have switched debugging off.
        if (!m_on)
            return;
    }
    if (!m_rendezvous->attached())
        return;
    const int breakpoint = breakpointAt(frame);
    int reason = breakpoint ? int(debug::ReasonBreakpoint) : 0;
    if (!reason) {
        const int depth = debugStackDepth(frame);
        // The whole mask must be set, not just one of its bits. With the last stop at depth 2, a
        // statement at depth 3 is an enter here; BreakNextLine would skip it, and BreakAnyReturn
        // waits for depth 1.
        if ((m_flags & debug::BreakAnyCall) == debug::BreakAnyCall)
            reason = depth > m_stopDepth ? debug::ReasonEnter : debug::ReasonLine;
        else if ((m_flags & debug::BreakNextLine) && depth <= m_stopDepth)
            reason = debug::ReasonLine;
        else if ((m_flags & debug::BreakAnyReturn) && depth < m_stopDepth)
            reason = debug::ReasonReturn;
    }
    if (reason && hasDebugInfo(frame))
        stop(frame, reason, breakpoint);
}

void DebugTarget::exceptionRaised(Frame &frame)
{
    if (m_on && (m_flags & debug::BreakException) && m_rendezvous->attached() && mayStopIn(frame) && hasDebugInfo(frame))
        stop(frame, debug::ReasonException, 0);
}

void DebugTarget::programEnded()
{
    if (m_on)
        m_rendezvous->programEnded();
    m_on = false;
}

void DebugTarget::stop(Frame &frame, int reason, int breakpoint)
{
    DebugStop stop;
    stop.unit = debugUnitOf(*frame.routine);
    stop.line = reason == debug::ReasonInterpreterStarting ? 0 : frame.line;
    stop.breakpoint = breakpoint;
    stop.stackDepth = debugStackDepth(frame);
    stop.reason = reason;
    m_stoppedFrame = &frame;
    // Clears the frame on the throwing path as well; left set, it would dangle and mayStopIn would
    // refuse further stops.
    struct Running
    {
        Frame *&stopped;
        ~Running() { stopped = nullptr; }
    } running{m_stoppedFrame};
    const DatabaseClock &clock = m_rendezvous->clock();
    for (;;) {
        // Computed anew in each round, so a retry waits the full timeout again.
        const auto deadline = clock.now() + std::chrono::seconds(m_timeoutSeconds);
        const DebugRendezvous::Resume resume = m_rendezvous->stopAt(m_session, *this, stop, deadline);
        switch (resume.wake) {
        case DebugRendezvous::Wake::Continue:
            m_flags = resume.flags;
            m_stopDepth = stop.stackDepth;
            return;
        case DebugRendezvous::Wake::Detached:
            // A debugger that went lets the program run on.
            m_flags = 0;
            return;
        case DebugRendezvous::Wake::TimedOut:
            break;
        }
        switch (m_timeoutBehaviour) {
        case debug::ContinueOnTimeout:
            // m_flags keeps the last continue's stepping mode, now measured from this stop's
            // depth.
            m_stopDepth = stop.stackDepth;
            return;
        case debug::NodebugOnTimeout:
            setDebugOn(false);
            return;
        case debug::AbortOnTimeout:
            throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
        default:
            break; // retry
        }
    }
}

// Not inside an SQLite call (the connection stays busy with its statement until it returns), nor in
// what the debugger itself runs in the stopped session (EXECUTE), nor in the emulator's own blocks.
bool DebugTarget::mayStopIn(const Frame &frame) const
{
    return !m_stoppedFrame && !frame.routine->internal && !insideSqliteCall(m_session);
}

// The answer is kept until the next programStarted, so a unit is looked up once per program.
bool DebugTarget::hasDebugInfo(const Frame &frame)
{
    const DebugUnit unit = debugUnitOf(*frame.routine);
    const QString key = unit.owner + u'.' + unit.name;
    const auto known = m_debugInfo.constFind(key);
    if (known != m_debugInfo.cend())
        return *known;
    const bool debugInfo = debugframes::hasDebugInfo(m_session, unit);
    m_debugInfo.insert(key, debugInfo);
    return debugInfo;
}

int DebugTarget::breakpointAt(const Frame &frame)
{
    const quint64 version = m_rendezvous->breakpointsVersion();
    if (version != m_breakpointsVersion) {
        // The version is read before the set: a change landing between the two leaves an old
        // number with a newer set, and the next call fetches again.
        m_breakpointsVersion = version;
        m_breakpoints = m_rendezvous->breakpoints();
        std::erase_if(m_breakpoints, [](const auto &entry) { return !entry.second.enabled; });
    }
    if (m_breakpoints.empty())
        return 0;
    const DebugUnit unit = debugUnitOf(*frame.routine);
    // The map runs in number order, so of two breakpoints on one line the lower number is
    // reported.
    for (const auto &[number, breakpoint] : m_breakpoints) {
        if (breakpoint.line == frame.line && breakpoint.unit.sameUnit(unit))
            return number;
    }
    return 0;
}

} // namespace plsql
