#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

class OracleSession;
class SessionRunScope;
class SessionRunWait;

// Which sessions a run holds right now, and which window's run it is. A run is a window's statement,
// script, debug run, export or import (marked for its whole length by a SessionRunScope), or any call a
// worker thread makes (OracleSession::call marks those itself). The GUI thread asks here before it
// uses a session: a command that needs a busy session is disabled, queued until runEnded, or answered
// at once with busyText. Thread-safe. runStarted comes from the thread whose run started; runEnded
// always comes from the GUI thread's event loop, after the run has ended (a run may have started
// again meanwhile: receivers ask isRunning).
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
    // ended; never when `context` goes first. Call it from `context`'s thread. What a command needs of
    // a busy session comes this way; no nested event loop may wait for it (the run it waits for may be
    // the frame below that loop).
    void whenFree(const OracleSession *session, const QObject *context, std::function<void()> then);
    // Calls `slot` on `context`'s thread each time a run ends, until `context` goes. What it raises
    // is raised again from the event loop on its own, so that the other receivers still hear of the
    // end and the program shows the error.
    QMetaObject::Connection onRunEnded(const QObject *context, std::function<void(const OracleSession *)> slot);
    // Tells the ends of the runs that have ended now, from the calling GUI-thread frame, rather than
    // on the event loop's next turn: for a frame whose next steps need what waited for the session
    // done first (a logon's after-connect work). Never from a destructor.
    void deliverEndedRuns();

Q_SIGNALS:
    void runStarted(const OracleSession *session);
    void runEnded(const OracleSession *session);

private:
    friend class SessionRunScope;
    friend class SessionRunWait;

    // One scope's part in a session's run.
    struct Mark
    {
        const SessionRunScope *scope;
        QString holder;
        int frameLevel; // the GUI thread's event loop level it was made at; -1 on another thread
        const SessionRunWait *suspendedBy = nullptr;
    };
    using Marks = QList<Mark>;

    void begin(const SessionRunScope &scope, const OracleSession *session, const QString &holder);
    void end(const SessionRunScope &scope, const OracleSession *session) noexcept;
    // The marks made on `session` at `frameLevel` of the GUI thread stop counting until resume(`by`).
    void suspend(const SessionRunWait &by, const OracleSession *session, int frameLevel);
    void resume(const SessionRunWait &by, const OracleSession *session);
    static bool anyActive(const Marks &marks);
    void announceEnd(const OracleSession *session) noexcept;

    mutable QMutex m_mutex;
    QHash<const OracleSession *, Marks> m_runs;
};

// Marks a session as running for a scope (a whole script, one statement, one worker call), on
// behalf of the window named `holder`. Any thread. A GUI-thread frame that waits for its run's worker
// in a nested event loop waits with a SessionRunWait, so that the mark ends with the worker.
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
