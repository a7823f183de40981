/*
 * Turns a nested event loop until the worker of a run has ended or a time has passed. When a loop
 * opened later still holds that one up, the run's marks are suspended in SessionRuns and resumed
 * as exec() returns.
 */
#include "platform/oracle/session/SessionRunWait.h"

#include "platform/oracle/session/SessionRuns.h"

#include <QThread>
#include <QTimer>
#include <utility>

SessionRunWait::SessionRunWait(const OracleSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

bool SessionRunWait::exec(QEventLoop::ProcessEventsFlags flags, int timeoutMs)
{
    if (m_finished)
        return true;
    QEventLoop loop;
    QTimer timeout;
    if (timeoutMs >= 0) {
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
    }
    m_frameLevel = QThread::currentThread()->loopLevel();
    m_loop = &loop;
    loop.exec(flags);
    m_loop = nullptr;
    if (std::exchange(m_suspended, false))
        SessionRuns::instance().resume(*this, m_session);
    return m_finished;
}

void SessionRunWait::finish()
{
    if (std::exchange(m_finished, true) || !m_loop)
        return;
    m_loop->quit();
    // Our loop is one above the frames; a deeper one returns first.
    if (QThread::currentThread()->loopLevel() > m_frameLevel + 1) {
        // With the frames at level 1 our loop is level 2; a dialog's loop makes it 3, and 3 > 1 +
        // 1 suspends the marks.
        m_suspended = true;
        SessionRuns::instance().suspend(*this, m_session, m_frameLevel);
    }
}
