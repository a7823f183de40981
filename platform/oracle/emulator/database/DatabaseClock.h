#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <atomic>
#include <chrono>

class QWaitCondition;

// The time the database's timed waits read (WAIT n on a lock, sleeps): the system's steady clock, or,
// once stopped, one that moves only when a test advances it, so that tests end waits without sleeping.
class DatabaseClock
{
public:
    using Milliseconds = std::chrono::milliseconds;

    DatabaseClock();
    DatabaseClock(const DatabaseClock &) = delete;
    DatabaseClock &operator=(const DatabaseClock &) = delete;

    // Time since the database opened; never goes back.
    Milliseconds now() const;
    // The same to the nanosecond, for the profiler's line times.
    std::chrono::nanoseconds preciseNow() const;
    // The wall-clock time SYSDATE reads: the system's, or, once stopped, the time it stopped at moved on
    // by what advance() added.
    QDateTime wallTime() const;
    // From now on the clock stands still but for advance().
    void stop();
    void advance(Milliseconds by);

    // Waits on `condition` (`mutex` locked) until it is woken or the clock reaches `deadline`; false
    // when the deadline passed. A stopped clock is read again every few milliseconds of the wait, so
    // that an advance ends it.
    bool waitUntil(QWaitCondition &condition, QMutex &mutex, Milliseconds deadline) const;

private:
    QElapsedTimer m_started;
    std::atomic<bool> m_stopped = false;
    std::atomic<qint64> m_stoppedAt = 0; // ms, while stopped
    std::atomic<qint64> m_wallAtStop = 0; // ms since the epoch less m_stoppedAt when stopped
};
