#include "platform/oracle/emulator/database/SessionActivity.h"

#include <QDateTime>

SessionActivity::SessionActivity(qint64 logonMs)
    : m_stateSinceMs(logonMs)
{
}

void SessionActivity::beginCall()
{
    const QMutexLocker lock(&m_mutex);
    if (m_callDepth++ == 0)
        m_stateSinceMs = QDateTime::currentMSecsSinceEpoch();
}

void SessionActivity::endCall()
{
    const QMutexLocker lock(&m_mutex);
    if (--m_callDepth > 0)
        return;
    m_callDepth = 0;
    m_stateSinceMs = QDateTime::currentMSecsSinceEpoch();
    if (m_current)
        m_previous = std::exchange(m_current, std::nullopt);
}

void SessionActivity::runStatement(const QString &text, int command, bool execution)
{
    const QMutexLocker lock(&m_mutex);
    // A fetch goes on with the statement its cursor executed.
    if (!execution && m_current && m_current->text == text)
        return;
    if (!execution && m_previous && m_previous->text == text) {
        m_current = m_previous;
        return;
    }
    if (m_current)
        m_previous = m_current;
    m_current = SessionStatement{text, command, QDateTime::currentMSecsSinceEpoch(), ++m_executions};
}

void SessionActivity::openCursor(const void *cursor, const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    m_openCursors.insert(cursor, text);
}

void SessionActivity::closeCursor(const void *cursor)
{
    const QMutexLocker lock(&m_mutex);
    m_openCursors.remove(cursor);
}

int SessionActivity::reportLongOperation(int index, const LongOperation &operation)
{
    const QMutexLocker lock(&m_mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (index >= 0 && index < m_longOperations.size()) {
        LongOperation &known = m_longOperations[index];
        const qint64 started = known.startMs;
        known = operation;
        known.startMs = started;
        known.lastUpdateMs = now;
        return index;
    }
    m_longOperations.append(operation);
    m_longOperations.back().startMs = now;
    m_longOperations.back().lastUpdateMs = now;
    return int(m_longOperations.size() - 1);
}

void SessionActivity::beginWait(const SessionWait &wait)
{
    const QMutexLocker lock(&m_mutex);
    m_wait = wait;
}

void SessionActivity::endWait()
{
    const QMutexLocker lock(&m_mutex);
    m_wait.reset();
}

void SessionActivity::markKilled()
{
    const QMutexLocker lock(&m_mutex);
    m_killed = true;
}

SessionActivity::Snapshot SessionActivity::snapshot() const
{
    const QMutexLocker lock(&m_mutex);
    return {m_callDepth > 0, m_stateSinceMs, m_current, m_previous, QStringList(m_openCursors.cbegin(), m_openCursors.cend()),
            m_longOperations, m_wait, m_killed};
}
