#pragma once

#include "platform/oracle/emulator/database/DatabaseClock.h"
#include "platform/oracle/emulator/plsql/DebugProtocol.h"

#include <QMutex>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class EmulatorSession;

namespace plsql {

class DebugTarget;

// Where a debug target and the debugger attached to it meet, found by the id INITIALIZE gave. The
// target shows each stop here and waits for a command; the debugger's questions about its frames
// are handed to the target's thread while it waits, so that no other thread touches them. Every
// wait lets go of the database lock and ends at a break of the waiting session or at its deadline
// on the database clock.
class DebugRendezvous
{
public:
    // Work the target's thread does for the debugger while it waits at a stop.
    using Work = std::function<void(DebugTarget &)>;
    enum class Wake { Continue, Detached, TimedOut };
    struct Resume
    {
        Wake wake = Wake::Continue;
        int flags = 0;
    };
    using Deadline = std::optional<DatabaseClock::Milliseconds>;

    explicit DebugRendezvous(const DatabaseClock &clock);
    ~DebugRendezvous();
    DebugRendezvous(const DebugRendezvous &) = delete;
    DebugRendezvous &operator=(const DebugRendezvous &) = delete;

    // A new meeting point under a new id, and the one of an id while its target lives.
    static std::shared_ptr<DebugRendezvous> open(const DatabaseClock &clock);
    static std::shared_ptr<DebugRendezvous> find(const QString &id);
    const QString &id() const { return m_id; }
    const DatabaseClock &clock() const { return m_clock; }

    // --- the target's side, on its thread
    // Shows `stop` and waits for the debugger's command, doing the work it sends meanwhile for
    // `target`; a break of `session` ends the wait with ORA-01013.
    Resume stopAt(EmulatorSession &session, DebugTarget &target, const DebugStop &stop, Deadline deadline);
    // The program ended (or the target went): a debugger waiting for a stop sees it terminated.
    void programEnded();
    bool attached() const { return m_attached.load(std::memory_order_relaxed); }

    // --- the debugger's side; an empty answer means the deadline passed
    void attach();
    void detach();
    // The stop the target waits at, or its next.
    std::optional<DebugStop> awaitStop(EmulatorSession &debugger, Deadline deadline);
    // Lets the stopped target go on by `flags` and waits for its next stop.
    std::optional<DebugStop> resume(EmulatorSession &debugger, int flags, Deadline deadline);
    // Has the stopped target's thread do `work`; false when the target did not stop in time.
    bool runOnTarget(EmulatorSession &debugger, const Work &work, Deadline deadline);
    // A read of the stopped target's frames, done on the calling thread while the target waits idle
    // (it cannot leave its wait before the read is done), else as runOnTarget does it: a handover to
    // the target's thread per value made reading many values slow.
    bool readStopped(EmulatorSession &debugger, const Work &read, Deadline deadline);

    // Breakpoints, numbered from 1; the target reads them again when their version changes.
    int addBreakpoint(const DebugBreakpoint &breakpoint);
    // Success, or NoSuchBreakpoint.
    int deleteBreakpoint(int number);
    int enableBreakpoint(int number, bool enabled);
    std::map<int, DebugBreakpoint> breakpoints() const;
    quint64 breakpointsVersion() const { return m_breakpointsVersion.load(std::memory_order_acquire); }

private:
    struct Request
    {
        const Work *work;
        bool done = false;
        bool served = false;
    };

    // Under m_mutex: ends the debugger's waits for requests no target will take.
    void failRequests();

    // Waits on the meeting point's condition until `ready` holds, `session` breaks or the
    // deadline passes, the database lock let go meanwhile; false when the deadline passed.
    bool waitFor(EmulatorSession &session, const std::function<bool()> &ready, Deadline deadline);

    const DatabaseClock &m_clock;
    const QString m_id;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    std::atomic<bool> m_attached = false;
    bool m_stopped = false;       // the target waits at m_stop
    DebugTarget *m_stoppedTarget = nullptr;
    bool m_serving = false;       // the stopped target does a request's work
    quint64 m_stops = 0;          // stops shown so far, an end among them
    DebugStop m_stop;
    std::optional<int> m_command; // continue flags for the waiting target
    quint64 m_detaches = 0;
    std::deque<Request *> m_requests;
    std::map<int, DebugBreakpoint> m_breakpoints;
    int m_nextBreakpoint = 1;
    std::atomic<quint64> m_breakpointsVersion = 0;
};

} // namespace plsql
