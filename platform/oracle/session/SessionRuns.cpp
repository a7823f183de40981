#include "platform/oracle/session/SessionRuns.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <memory>

SessionRuns &SessionRuns::instance()
{
    static SessionRuns &runs = *[] {
        static SessionRuns made;
        // Made by whichever thread asks first; it belongs with the windows that follow it.
        if (const QCoreApplication *application = QCoreApplication::instance())
            made.moveToThread(application->thread());
        return &made;
    }();
    return runs;
}

bool SessionRuns::isRunning(const OracleSession *session) const
{
    const QMutexLocker lock(&m_mutex);
    return m_runs.contains(session);
}

QString SessionRuns::holder(const OracleSession *session) const
{
    const QMutexLocker lock(&m_mutex);
    return m_runs.value(session).holder;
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
        if (waiting->done || isRunning(session))
            return;
        waiting->done = true;
        QObject::disconnect(waiting->ended);
        then();
    };
    // The end of a run on this thread comes from its scope's destructor: what the work throws (a read
    // on a lost connection) is raised again from the event loop, where the program shows it.
    waiting->ended = connect(this, &SessionRuns::runEnded, context, [session, call, context](const OracleSession *ended) {
        if (ended != session)
            return;
        try {
            call();
        } catch (...) {
            QMetaObject::invokeMethod(
                const_cast<QObject *>(context), [failure = std::current_exception()] { std::rethrow_exception(failure); },
                Qt::QueuedConnection);
        }
    });
    // The run may have ended before the connection was made, its signal missed.
    call();
}

void SessionRuns::begin(const OracleSession *session, const QString &holder)
{
    bool started = false;
    {
        const QMutexLocker lock(&m_mutex);
        Run &run = m_runs[session];
        started = run.depth++ == 0;
        if (run.holder.isEmpty())
            run.holder = holder;
    }
    if (started)
        Q_EMIT runStarted(session);
}

void SessionRuns::end(const OracleSession *session)
{
    {
        const QMutexLocker lock(&m_mutex);
        const auto run = m_runs.find(session);
        if (run == m_runs.end() || --run->depth > 0)
            return;
        m_runs.erase(run);
    }
    Q_EMIT runEnded(session);
}

SessionRunScope::SessionRunScope(const OracleSession *session, const QString &holder)
    : m_session(session)
{
    SessionRuns::instance().begin(session, holder);
}

SessionRunScope::~SessionRunScope()
{
    SessionRuns::instance().end(m_session);
}
