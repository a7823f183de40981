#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

class OracleSession;

// Which sessions a run holds right now, and which window's run it is. A run is a window's statement,
// script, debug run, export or import (marked for its whole length by a SessionRunScope), or any call a
// worker thread makes (OracleSession::call marks those itself). The GUI thread asks here before it
// uses a session: a command that needs a busy session is disabled, queued until runEnded, or answered
// at once with busyText. Thread-safe; the signals come from the thread whose run started or ended
// (queued to receivers on other threads).
class SessionRuns : public QObject
{
    Q_OBJECT

public:
    static SessionRuns &instance();

    bool isRunning(const OracleSession *session) const;
    // The window whose run holds the session (the outermost named scope); empty when none is named.
    QString holder(const OracleSession *session) const;
    // The answer to a command refused because the session is busy, naming the holder.
    QString busyText(const OracleSession *session) const;
    // The same answer for the run of the window named `holder` (empty: no window named).
    static QString busyTextFor(const QString &holder);
    // Calls `then` now when no run holds `session`, else on `context`'s thread once the run has
    // ended; never when `context` goes first. Call it from `context`'s thread. What a command needs of a busy session comes this way.
    void whenFree(const OracleSession *session, const QObject *context, std::function<void()> then);

Q_SIGNALS:
    void runStarted(const OracleSession *session);
    void runEnded(const OracleSession *session);

private:
    friend class SessionRunScope;
    void begin(const OracleSession *session, const QString &holder);
    void end(const OracleSession *session);

    struct Run
    {
        int depth = 0; // nested scopes
        QString holder;
    };
    mutable QMutex m_mutex;
    QHash<const OracleSession *, Run> m_runs;
};

// Marks a session as running for a scope (a whole script, one statement, one worker call), on
// behalf of the window named `holder`. Any thread.
class SessionRunScope
{
public:
    explicit SessionRunScope(const OracleSession *session, const QString &holder = {});
    ~SessionRunScope();
    SessionRunScope(const SessionRunScope &) = delete;
    SessionRunScope &operator=(const SessionRunScope &) = delete;

private:
    const OracleSession *m_session;
};
