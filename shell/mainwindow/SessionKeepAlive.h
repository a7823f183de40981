#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>

class OracleSession;

// Pings a list of sessions one after another off the GUI thread, ignoring every error, so that a
// slow or dead server never blocks the window. One session is pinged at a time: a window that closes
// meanwhile disconnects its session through the session's serialised calls, so the ping in flight
// finishes first, and a session gone before its turn is skipped.
class SessionKeepAlive : public QObject
{
    Q_OBJECT

public:
    explicit SessionKeepAlive(QObject *parent = nullptr);
    ~SessionKeepAlive() override;

    // Starts a round; does nothing while the previous round still runs.
    void pingAll(const QList<OracleSession *> &sessions);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void roundFinished();

private:
    void pingNext();

    QList<QPointer<OracleSession>> m_pending;
    QFutureWatcher<void> m_watcher;
    bool m_running = false;
};
