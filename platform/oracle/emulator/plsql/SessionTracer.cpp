#include "platform/oracle/emulator/plsql/SessionTracer.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"

namespace plsql {

SessionTracer::SessionTracer(EmulatorSession &session)
    : m_session(session)
{
}

SessionTracer::~SessionTracer()
{
    // A debugger that goes lets its target run on.
    detach();
    if (m_session.plsqlTracer() == this)
        m_session.setPlsqlTracer(nullptr);
}

DebugTarget &SessionTracer::initializeDebugTarget()
{
    if (!m_debugTarget)
        m_debugTarget = std::make_unique<DebugTarget>(m_session, DebugRendezvous::open(m_session.database().clock()));
    return *m_debugTarget;
}

void SessionTracer::setDebugOn(bool on)
{
    if (m_debugTarget)
        m_debugTarget->setDebugOn(on);
    updateInstalled();
}

void SessionTracer::attach(std::shared_ptr<DebugRendezvous> target)
{
    // Attaching again to the same target keeps it where it waits: a detach would let it run on.
    if (m_attached == target)
        return;
    detach();
    m_attached = std::move(target);
    m_attached->attach();
}

void SessionTracer::detach()
{
    if (m_attached)
        std::exchange(m_attached, nullptr)->detach();
}

void SessionTracer::programStarted()
{
    if (m_debugTarget)
        m_debugTarget->programStarted();
}

void SessionTracer::programEnded()
{
    if (m_debugTarget)
        m_debugTarget->programEnded();
}

LineProfiler &SessionTracer::startProfiler()
{
    m_profiler = std::make_unique<LineProfiler>(m_session.database().clock());
    m_profilerPaused = false;
    updateInstalled();
    return *m_profiler;
}

std::unique_ptr<LineProfiler> SessionTracer::stopProfiler()
{
    if (m_profiler)
        m_profiler->closeRunningLine();
    std::unique_ptr<LineProfiler> stopped = std::move(m_profiler);
    updateInstalled();
    return stopped;
}

void SessionTracer::setProfilerPaused(bool paused)
{
    if (m_profiler && paused)
        m_profiler->closeRunningLine();
    m_profilerPaused = paused;
    updateInstalled();
}

void SessionTracer::statementReached(Frame &frame)
{
    if (m_profiler && !m_profilerPaused)
        m_profiler->statementReached(frame);
    if (m_debugTarget)
        m_debugTarget->statementReached(frame);
}

void SessionTracer::exceptionRaised(Frame &frame)
{
    if (m_debugTarget)
        m_debugTarget->exceptionRaised(frame);
}

void SessionTracer::updateInstalled()
{
    const bool needed = (m_profiler && !m_profilerPaused) || (m_debugTarget && m_debugTarget->debugOn());
    m_session.setPlsqlTracer(needed ? this : nullptr);
}

} // namespace plsql
