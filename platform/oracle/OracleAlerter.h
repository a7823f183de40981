#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

class OracleSession;

// Waits for DBMS_ALERT alerts or DBMS_PIPE messages on a session, on a thread of its own, and
// reports each one by eventReceived (queued to receivers on other threads, such as the GUI).
// Each wait lasts at most the interval, so the session's other calls get their turn in between.
class OracleAlerter : public QObject
{
    Q_OBJECT

public:
    enum class EventType { Alert, Pipe };

    explicit OracleAlerter(QObject *parent = nullptr);
    ~OracleAlerter() override;

    void setSession(OracleSession *session) { m_session = session; }
    void setEventType(EventType type) { m_type = type; }
    // Alert or pipe names separated by commas; blanks around the names are dropped.
    void setEventNames(const QString &names);
    void setInterval(int seconds) { m_interval = seconds; }

    // Registers the alerts (raising the server's error, e.g. missing rights) and starts waiting.
    void start();
    // Stops waiting and unregisters the alerts; does nothing when not started.
    void stop();
    bool isActive() const { return m_thread != nullptr; }

Q_SIGNALS:
    void eventReceived(const QString &name, const QString &message);
    // The wait failed (e.g. the connection was lost): waiting has ended; stop() still tidies up.
    void failed(const QString &message);

private:
    void runForEachName(const QString &sql);
    void waitLoop();
    // Each returns whether an event arrived.
    bool pollAlerts();
    bool pollPipes();
    void pause();

    OracleSession *m_session = nullptr;
    EventType m_type = EventType::Alert;
    QStringList m_names;
    int m_interval = 1;
    std::atomic<bool> m_stopping = false;
    std::unique_ptr<std::thread> m_thread;
};
