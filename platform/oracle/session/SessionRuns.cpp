/*
 * Keeps, for each session, a list of marks, one per live SessionRunScope, and counts the session
 * as running while at least one of them is not suspended. Scopes add and remove marks, and
 * SessionRunWait suspends and resumes them. Signals go out only when a session changes between no
 * active mark and some, after the mutex is let go. runStarted is emitted at once on the calling
 * thread, while runEnded is queued to the thread this object belongs to.
 */
#include "platform/oracle/session/SessionRuns.h"

#include "platform/oracle/session/SessionGuard.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

int guiFrameLevel()
{
    // A mark made on a worker gets -1, which no event loop level equals, so suspend() never
    // touches it.
    return SessionGuard::onGuiThread() ? QThread::currentThread()->loopLevel() : -1;
}

} // namespace

SessionRuns &SessionRuns::instance()
{
    // The outer static runs the initialiser once, on the making thread, which is the one that may
    // move the object away.
    static SessionRuns &runs = *[] {
        static SessionRuns made;
        // Made by whichever thread asks first; it belongs with the windows that follow it.
        if (const QCoreApplication *application = QCoreApplication::instance())
            made.moveToThread(application->thread());
        return &made;
    }();
    return runs;
}

bool SessionRuns::anyActive(const Marks &marks)
{
    return std::any_of(marks.cbegin(), marks.cend(), [](const Mark &mark) { return !mark.suspendedBy; });
}

bool SessionRuns::isRunning(const OracleSession *session) const
{
    const QMutexLocker lock(&m_mutex);
    const auto run = m_runs.constFind(session);
    return run != m_runs.cend() && anyActive(*run);
}

QString SessionRuns::holder(const OracleSession *session) const
{
    const QMutexLocker lock(&m_mutex);
    // The first active mark with a name wins; when none has one, the result is empty and
    // busyTextFor() falls back to its general wording.
    for (const Mark &mark : m_runs.value(session)) {
        if (!mark.suspendedBy && !mark.holder.isEmpty())
            return mark.holder;
    }
    return {};
}

QString SessionRuns::busyText(const OracleSession *session) const
{
    return busyTextFor(holder(session));
}

QString SessionRuns::busyTextFor(const QString &name)
{
    return name.isEmpty()
        ? QStringLiteral("The session is busy with another run. Wait for it to end, or break it.")
        : QStringLiteral("The session is busy: \"%1\" is running on it. Wait for it to end, or break it there.").arg(name);
}

void SessionRuns::whenFree(const OracleSession *session, const QObject *context, std::function<void()> then)
{
    if (!isRunning(session)) {
        then();
        return;
    }
    struct Waiting
    {
        QMetaObject::Connection ended;
        bool done = false;
    };
    const auto waiting = std::make_shared<Waiting>();
    const auto call = [this, session, waiting, then = std::move(then)] {
        // The end signal is queued, so another run may have begun before it arrives; the wait then
        // stays connected for the next end. `done` keeps `then` from running twice, since both the
        // signal and the direct call below come here.
        if (waiting->done || isRunning(session))
            return;
        waiting->done = true;
        QObject::disconnect(waiting->ended);
        then();
    };
    waiting->ended = onRunEnded(context, [session, call](const OracleSession *ended) {
        if (ended == session)
            call();
    });
    // The run may have ended before the connection was made, its signal missed.
    call();
}

QMetaObject::Connection SessionRuns::onRunEnded(const QObject *context, std::function<void(const OracleSession *)> slot)
{
    return connect(this, &SessionRuns::runEnded, context, [context, slot = std::move(slot)](const OracleSession *ended) {
        try {
            slot(ended);
        } catch (...) {
            // A receiver's exception must not unwind through the signal emission, where it would
            // keep later receivers from being called. It is raised again from the event loop of
            // the context's thread, and dropped if the context is gone by then.
            QMetaObject::invokeMethod(
                const_cast<QObject *>(context), [failure = std::current_exception()] { std::rethrow_exception(failure); },
                Qt::QueuedConnection);
        }
    });
}

void SessionRuns::deliverEndedRuns()
{
    // Delivers only what is queued to this object, so an exception that onRunEnded() posted to a
    // context still waits for that context's event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void SessionRuns::begin(const SessionRunScope &scope, const OracleSession *session, const QString &holder)
{
    bool started = false;
    {
        const QMutexLocker lock(&m_mutex);
        Marks &marks = m_runs[session];
        // Taken before the new mark is added: a nested scope finds an active mark and stays
        // silent, while a session with only suspended marks starts anew.
        started = !anyActive(marks);
        marks.append({&scope, holder, guiFrameLevel()});
    }
    if (started)
        Q_EMIT runStarted(session);
}

void SessionRuns::end(const SessionRunScope &scope, const OracleSession *session) noexcept
{
    {
        const QMutexLocker lock(&m_mutex);
        const auto run = m_runs.find(session);
        if (run == m_runs.end())
            return;
        const bool wasActive = anyActive(*run);
        run->removeIf([&scope](const Mark &mark) { return mark.scope == &scope; });
        const bool active = anyActive(*run);
        if (run->isEmpty())
            m_runs.erase(run);
        // If every mark was suspended, suspend() has announced the end already, and a second
        // signal would be one too many.
        if (!wasActive || active)
            return;
    }
    announceEnd(session);
}

void SessionRuns::suspend(const SessionRunWait &by, const OracleSession *session, int frameLevel)
{
    {
        const QMutexLocker lock(&m_mutex);
        const auto run = m_runs.find(session);
        if (run == m_runs.end() || !anyActive(*run))
            return;
        for (Mark &mark : *run) {
            // Only marks made at the waiting frame's level stop counting; those of frames at other
            // levels keep the session running.
            if (!mark.suspendedBy && mark.frameLevel == frameLevel)
                mark.suspendedBy = &by;
        }
        if (anyActive(*run))
            return;
    }
    announceEnd(session);
}

void SessionRuns::resume(const SessionRunWait &by, const OracleSession *session)
{
    bool started = false;
    {
        const QMutexLocker lock(&m_mutex);
        const auto run = m_runs.find(session);
        if (run == m_runs.end())
            return;
        started = !anyActive(*run);
        bool resumed = false;
        for (Mark &mark : *run) {
            if (mark.suspendedBy == &by) {
                mark.suspendedBy = nullptr;
                resumed = true;
            }
        }
        // Two marks resumed together give one signal. There is none when another run has made the
        // session active meanwhile, or when the suspended scopes have ended.
        started = started && resumed;
    }
    if (started)
        Q_EMIT runStarted(session);
}

void SessionRuns::announceEnd(const OracleSession *session) noexcept
{
    // Never from the scope that ended: its receivers make session calls, which may raise; from the
    // event loop, what they raise is shown as any failed command's error.
    QMetaObject::invokeMethod(this, [this, session] { Q_EMIT runEnded(session); }, Qt::QueuedConnection);
}

SessionRunScope::SessionRunScope(const OracleSession *session, const QString &holder)
    : m_session(session)
{
    // The scope's address identifies its mark, so scopes on one session may end in any order.
    SessionRuns::instance().begin(*this, session, holder);
}

SessionRunScope::~SessionRunScope()
{
    SessionRuns::instance().end(*this, m_session);
}
