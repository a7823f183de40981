#pragma once

#include "platform/oracle/emulator/plsql/LineProfiler.h"
#include "platform/oracle/emulator/plsql/PlsqlTracer.h"

#include <memory>

class EmulatorSession;

namespace plsql {

// The session's one tracer, serving the profiler and the debugger. It stands on the session only
// while one of them is on, so a session with neither runs untraced.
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

    void statementReached(const Frame &frame) override;

private:
    void updateInstalled();

    EmulatorSession &m_session;
    std::unique_ptr<LineProfiler> m_profiler;
    bool m_profilerPaused = false;
};

} // namespace plsql
