#include "platform/oracle/emulator/database/DatabaseClock.h"

#include <QDeadlineTimer>
#include <QWaitCondition>
#include <algorithm>

namespace {

// How often a wait reads a stopped clock again.
constexpr qint64 StoppedClockPollMs = 2;

} // namespace

DatabaseClock::DatabaseClock()
{
    m_started.start();
}

DatabaseClock::Milliseconds DatabaseClock::now() const
{
    return Milliseconds(m_stopped ? m_stoppedAt.load() : m_started.elapsed());
}

std::chrono::nanoseconds DatabaseClock::preciseNow() const
{
    if (m_stopped)
        return Milliseconds(m_stoppedAt.load());
    return std::chrono::nanoseconds(m_started.nsecsElapsed());
}

QDateTime DatabaseClock::wallTime() const
{
    if (!m_stopped)
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(m_wallAtStop + m_stoppedAt);
}

void DatabaseClock::stop()
{
    m_stoppedAt = now().count();
    m_wallAtStop = QDateTime::currentMSecsSinceEpoch() - m_stoppedAt;
    m_stopped = true;
}

void DatabaseClock::advance(Milliseconds by)
{
    m_stoppedAt += by.count();
}

bool DatabaseClock::waitUntil(QWaitCondition &condition, QMutex &mutex, Milliseconds deadline) const
{
    const qint64 remaining = (deadline - now()).count();
    if (remaining <= 0)
        return false;
    condition.wait(&mutex, QDeadlineTimer(m_stopped ? std::min(remaining, StoppedClockPollMs) : remaining));
    return now() < deadline;
}
