#pragma once

#include "platform/oracle/emulator/plsql/DebugTarget.h"
#include "platform/oracle/emulator/plsql/LineProfiler.h"
#include "platform/oracle/emulator/plsql/PlsqlTracer.h"

#include <memory>

class EmulatorSession;

namespace plsql {

// The session's one tracer, serving the profiler and the debugger. It stands on the session only
// while one of them is on, so a session with neither runs untraced. It also keeps the session's
// part as a debugger: the target it is attached to.
class SessionTracer final : public PlsqlTracer
{
public:
    explicit SessionTracer(EmulatorSession &session);
    ~SessionTracer() override;
    SessionTracer(const SessionTracer &) = delete;
    SessionTracer &operator=(const SessionTracer &) = delete;

    // The running profiler; null when none runs.
    LineProfiler *profiler() const { return m_profiler.get(); }
    LineProfiler &startProfiler();
    // The profiler that ran, its last line closed; null when none ran.
    std::unique_ptr<LineProfiler> stopProfiler();
    // A paused profiler keeps what it measured and sees nothing until resumed.
    void setProfilerPaused(bool paused);

    // The session as a debug target: made by INITIALIZE; null before.
    DebugTarget *debugTarget() const { return m_debugTarget.get(); }
    DebugTarget &initializeDebugTarget();
    // DEBUG_ON and DEBUG_OFF.
    void setDebugOn(bool on);

    // The session as a debugger: the target it is attached to; null when none.
    DebugRendezvous *attachedTarget() const { return m_attached.get(); }
    void attach(std::shared_ptr<DebugRendezvous> target);
    void detach();

    void programStarted();
    void programEnded();
    void statementReached(Frame &frame) override;
    void exceptionRaised(Frame &frame) override;

private:
    void updateInstalled();

    EmulatorSession &m_session;
    std::unique_ptr<LineProfiler> m_profiler;
    bool m_profilerPaused = false;
    std::unique_ptr<DebugTarget> m_debugTarget;
    std::shared_ptr<DebugRendezvous> m_attached;
};

} // namespace plsql
