#pragma once

#include "platform/oracle/emulator/plsql/DebugProtocol.h"
#include "platform/oracle/emulator/plsql/DebugRendezvous.h"

#include <QHash>
#include <map>
#include <memory>

class EmulatorSession;

namespace plsql {

struct Frame;

// A session under DBMS_DEBUG: from DEBUG_ON its next program waits at its entry for the debugger,
// then stops where the debugger's continue flags and enabled breakpoints say, in units with debug
// information, triggers among them. PL/SQL entered from SQL (a stored function in a query) runs through.
class DebugTarget
{
public:
    DebugTarget(EmulatorSession &session, std::shared_ptr<DebugRendezvous> rendezvous);
    ~DebugTarget();
    DebugTarget(const DebugTarget &) = delete;
    DebugTarget &operator=(const DebugTarget &) = delete;

    EmulatorSession &session() const { return m_session; }
    DebugRendezvous &rendezvous() const { return *m_rendezvous; }

    // DEBUG_ON: the next program is debugged; DEBUG_OFF: none from now on.
    void setDebugOn(bool on);
    bool debugOn() const { return m_armed || m_on; }
    void setTimeoutBehaviour(int behaviour) { m_timeoutBehaviour = behaviour; }
    int timeoutBehaviour() const { return m_timeoutBehaviour; }
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

    void statementReached(Frame &frame);
    void exceptionRaised(Frame &frame);
    // An outermost block starts: debugged when DEBUG_ON came before it. Its end shows the debugger
    // that the program terminated.
    void programStarted();
    void programEnded();

    // The frame the program stopped in, for the debugger's work; null while it runs.
    Frame *stoppedFrame() const { return m_stoppedFrame; }

private:
    void stop(Frame &frame, int reason, int breakpoint);
    bool mayStopIn(const Frame &frame) const;
    bool hasDebugInfo(const Frame &frame);
    // The enabled breakpoint at the frame's line; 0 when none.
    int breakpointAt(const Frame &frame);

    EmulatorSession &m_session;
    std::shared_ptr<DebugRendezvous> m_rendezvous;
    bool m_armed = false;    // on from the next program
    bool m_on = false;       // the running program is debugged
    bool m_atEntry = false;  // its first statement is still to come
    int m_flags = 0;         // of the last continue
    int m_stopDepth = 0;     // the depth of the last stop
    int m_timeoutBehaviour = debug::RetryOnTimeout;
    int m_timeoutSeconds = debug::DefaultTimeoutSeconds;
    Frame *m_stoppedFrame = nullptr;
    QHash<QString, bool> m_debugInfo; // by unit, for the running program
    quint64 m_breakpointsVersion = ~quint64(0);
    std::map<int, DebugBreakpoint> m_breakpoints; // enabled ones
};

} // namespace plsql
