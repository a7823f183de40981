#include "platform/oracle/emulator/plsql/DebugRendezvous.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"

#include <QHash>
#include <algorithm>

namespace plsql {

namespace {

// A wait looks at the waiting session's break this often: a break wakes no condition of ours.
constexpr DatabaseClock::Milliseconds BreakCheckInterval{50};

struct RendezvousRegistry
{
    QMutex mutex;
    QHash<QString, std::weak_ptr<DebugRendezvous>> byId;
    quint64 issued = 0;
};

RendezvousRegistry &rendezvousRegistry()
{
    static RendezvousRegistry instance;
    return instance;
}

QString newDebugSessionId()
{
    RendezvousRegistry &r = rendezvousRegistry();
    const QMutexLocker lock(&r.mutex);
    return QStringLiteral("%1").arg(++r.issued + 0xD0000, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

DebugRendezvous::DebugRendezvous(const DatabaseClock &clock)
    : m_clock(clock)
    , m_id(newDebugSessionId())
{
}

DebugRendezvous::~DebugRendezvous()
{
    RendezvousRegistry &r = rendezvousRegistry();
    const QMutexLocker lock(&r.mutex);
    r.byId.remove(m_id);
}

std::shared_ptr<DebugRendezvous> DebugRendezvous::open(const DatabaseClock &clock)
{
    auto rendezvous = std::make_shared<DebugRendezvous>(clock);
    RendezvousRegistry &r = rendezvousRegistry();
    const QMutexLocker lock(&r.mutex);
    r.byId.insert(rendezvous->id(), rendezvous);
    return rendezvous;
}

std::shared_ptr<DebugRendezvous> DebugRendezvous::find(const QString &id)
{
    RendezvousRegistry &r = rendezvousRegistry();
    const QMutexLocker lock(&r.mutex);
    return r.byId.value(id).lock();
}

bool DebugRendezvous::waitFor(EmulatorSession &session, const std::function<bool()> &ready, Deadline deadline)
{
    const EmulatorDatabase::Release released(session.database(), session);
    QMutexLocker lock(&m_mutex);
    while (!ready()) {
        if (session.breakRequested()) {
            lock.unlock();
            session.checkBreak();
        }
        const DatabaseClock::Milliseconds now = m_clock.now();
        if (deadline && now >= *deadline)
            return false;
        const DatabaseClock::Milliseconds slice = deadline ? std::min(now + BreakCheckInterval, *deadline) : now + BreakCheckInterval;
        m_clock.waitUntil(m_changed, m_mutex, slice);
    }
    return true;
}

DebugRendezvous::Resume DebugRendezvous::stopAt(EmulatorSession &session, DebugTarget &target, const DebugStop &stop, Deadline deadline)
{
    quint64 detaches = 0;
    {
        const QMutexLocker lock(&m_mutex);
        m_stop = stop;
        m_stopped = true;
        m_stoppedTarget = &target;
        m_command.reset();
        ++m_stops;
        detaches = m_detaches;
        m_changed.wakeAll();
    }
    for (;;) {
        bool woken = false;
        try {
            woken = waitFor(session, [&] { return m_command || !m_requests.empty() || m_detaches != detaches; }, deadline);
        } catch (...) {
            const QMutexLocker lock(&m_mutex);
            m_stopped = false;
            m_stoppedTarget = nullptr;
            failRequests();
            throw;
        }
        Request *request = nullptr;
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_requests.empty()) {
                request = m_requests.front();
                m_requests.pop_front();
                m_serving = true;
            } else {
                m_stopped = false;
                m_stoppedTarget = nullptr;
                if (m_command)
                    return {Wake::Continue, *std::exchange(m_command, std::nullopt)};
                return {woken ? Wake::Detached : Wake::TimedOut, 0};
            }
        }
        try {
            (*request->work)(target);
            request->served = true;
        } catch (...) {
            // What the work could not do it reports through what it captured; the target waits on.
        }
        const QMutexLocker lock(&m_mutex);
        request->done = true;
        m_serving = false;
        m_changed.wakeAll();
    }
}

void DebugRendezvous::failRequests()
{
    for (Request *request : m_requests)
        request->done = true;
    m_requests.clear();
    m_changed.wakeAll();
}

void DebugRendezvous::programEnded()
{
    const QMutexLocker lock(&m_mutex);
    m_stop = DebugStop();
    m_stop.terminated = true;
    m_stop.reason = debug::ReasonKnlExit;
    m_stopped = false;
    m_stoppedTarget = nullptr;
    m_command.reset();
    ++m_stops;
    failRequests();
}

void DebugRendezvous::attach()
{
    m_attached = true;
}

void DebugRendezvous::detach()
{
    const QMutexLocker lock(&m_mutex);
    m_attached = false;
    ++m_detaches;
    m_changed.wakeAll();
}

std::optional<DebugStop> DebugRendezvous::awaitStop(EmulatorSession &debugger, Deadline deadline)
{
    quint64 seen = 0;
    {
        const QMutexLocker lock(&m_mutex);
        seen = m_stops;
    }
    if (!waitFor(debugger, [&] { return m_stopped || m_stops != seen; }, deadline))
        return std::nullopt;
    const QMutexLocker lock(&m_mutex);
    return m_stop;
}

std::optional<DebugStop> DebugRendezvous::resume(EmulatorSession &debugger, int flags, Deadline deadline)
{
    quint64 seen = 0;
    bool ended = false;
    const bool stopped = waitFor(debugger, [&] {
        seen = m_stops;
        ended = !m_stopped && m_stop.terminated;
        if (m_stopped)
            m_command = flags;
        return m_stopped || ended;
    }, deadline);
    if (!stopped)
        return std::nullopt;
    {
        const QMutexLocker lock(&m_mutex);
        if (ended)
            return m_stop;
        m_changed.wakeAll();
    }
    if (!waitFor(debugger, [&] { return m_stops != seen; }, deadline))
        return std::nullopt;
    const QMutexLocker lock(&m_mutex);
    return m_stop;
}

bool DebugRendezvous::runOnTarget(EmulatorSession &debugger, const Work &work, Deadline deadline)
{
    Request request{&work};
    bool queued = false;
    const bool done = waitFor(debugger, [&] {
        if (!queued && !m_stopped && m_stop.terminated)
            request.done = true; // no program to ask
        if (!queued && m_stopped) {
            m_requests.push_back(&request);
            queued = true;
            m_changed.wakeAll();
        }
        return request.done;
    }, deadline);
    if (!done && queued) {
        // The request lives here: take it back, or let the target finish it first (it is short).
        const EmulatorDatabase::Release released(debugger.database(), debugger);
        QMutexLocker lock(&m_mutex);
        const auto at = std::find(m_requests.begin(), m_requests.end(), &request);
        if (at != m_requests.end()) {
            m_requests.erase(at);
        } else {
            while (!request.done)
                m_changed.wait(&m_mutex);
        }
    }
    return done && request.served;
}

bool DebugRendezvous::readStopped(EmulatorSession &debugger, const Work &read, Deadline deadline)
{
    {
        // The target leaves its wait only under the lock, which the read holds throughout.
        const QMutexLocker lock(&m_mutex);
        if (m_stopped && !m_serving && m_stoppedTarget) {
            try {
                read(*m_stoppedTarget);
                return true;
            } catch (...) {
                return false; // as runOnTarget reports work that failed
            }
        }
    }
    return runOnTarget(debugger, read, deadline);
}

int DebugRendezvous::addBreakpoint(const DebugBreakpoint &breakpoint)
{
    const QMutexLocker lock(&m_mutex);
    const int number = m_nextBreakpoint++;
    m_breakpoints.emplace(number, breakpoint);
    m_breakpointsVersion.fetch_add(1, std::memory_order_release);
    return number;
}

int DebugRendezvous::deleteBreakpoint(int number)
{
    const QMutexLocker lock(&m_mutex);
    if (m_breakpoints.erase(number) == 0)
        return debug::NoSuchBreakpoint;
    m_breakpointsVersion.fetch_add(1, std::memory_order_release);
    return debug::Success;
}

int DebugRendezvous::enableBreakpoint(int number, bool enabled)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_breakpoints.find(number);
    if (found == m_breakpoints.end())
        return debug::NoSuchBreakpoint;
    found->second.enabled = enabled;
    m_breakpointsVersion.fetch_add(1, std::memory_order_release);
    return debug::Success;
}

std::map<int, DebugBreakpoint> DebugRendezvous::breakpoints() const
{
    const QMutexLocker lock(&m_mutex);
    return m_breakpoints;
}

} // namespace plsql
