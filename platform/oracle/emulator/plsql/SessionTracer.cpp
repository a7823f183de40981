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
    if (m_session.plsqlTracer() == this)
        m_session.setPlsqlTracer(nullptr);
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

void SessionTracer::statementReached(const Frame &frame)
{
    if (m_profiler && !m_profilerPaused)
        m_profiler->statementReached(frame);
}

void SessionTracer::updateInstalled()
{
    const bool needed = m_profiler && !m_profilerPaused;
    m_session.setPlsqlTracer(needed ? this : nullptr);
}

} // namespace plsql
