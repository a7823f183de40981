#include "shell/mainwindow/SessionKeepAlive.h"

#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/WorkerThreads.h"

SessionKeepAlive::SessionKeepAlive(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &SessionKeepAlive::pingNext);
}

SessionKeepAlive::~SessionKeepAlive()
{
    m_pending.clear();
    m_watcher.waitForFinished();
}

void SessionKeepAlive::pingAll(const QList<OracleSession *> &sessions)
{
    if (m_running)
        return;
    m_pending.clear();
    for (OracleSession *session : sessions)
        m_pending.append(session);
    m_running = true;
    pingNext();
}

void SessionKeepAlive::pingNext()
{
    while (!m_pending.isEmpty()) {
        OracleSession *session = m_pending.takeFirst();
        if (!session || !session->isConnected())
            continue;
        m_watcher.setFuture(runOnWorker([session] {
            try {
                session->ping();
            } catch (...) {
                // a keep-alive has nobody to report to; the next real call meets the error
            }
        }));
        return;
    }
    m_running = false;
    Q_EMIT roundFinished();
}
