#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <optional>

// A statement a session runs or ran last.
struct SessionStatement
{
    QString text;
    int command = 0;     // the statement's SQL function code
    qint64 startMs = 0;  // since the epoch
    qint64 execId = 0;
};

// A long operation a session reports (DBMS_APPLICATION_INFO.SET_SESSION_LONGOPS).
struct LongOperation
{
    QString name;
    QVariant target;
    QString targetDescription;
    QVariant context;
    double soFar = 0;
    double totalWork = 0;
    QString units;
    qint64 startMs = 0;
    qint64 lastUpdateMs = 0;
};

// A wait a session is in, as V$SESSION and V$LOCK show it.
struct SessionWait
{
    QString event;
    QString waitClass;
    qint64 sinceMs = 0; // on the database clock
    int holder = 0;     // a row lock wait's: the session whose transaction it waits for
};

// What one session does now, as other sessions see it: whether a call runs, the statement it runs
// and the one before, its open cursors and its long operations. The session writes it, any
// session's view reads it; each call is atomic.
class SessionActivity
{
public:
    struct Snapshot
    {
        bool active = false;
        qint64 stateSinceMs = 0; // the call's start, or the last call's end
        std::optional<SessionStatement> current;
        std::optional<SessionStatement> previous;
        QStringList openCursors;
        QList<LongOperation> longOperations;
        std::optional<SessionWait> wait;
        bool killed = false;
    };

    explicit SessionActivity(qint64 logonMs);

    // Calls nest (a call may run inside another): the outermost one sets the state.
    void beginCall();
    void endCall();
    // The running call works for `text`; a new execution counts when `execution` is set.
    void runStatement(const QString &text, int command, bool execution);

    void openCursor(const void *cursor, const QString &text);
    void closeCursor(const void *cursor);

    // Adds a long operation (index < 0 or unknown) or updates one; returns its index.
    int reportLongOperation(int index, const LongOperation &operation);

    // A wait within the running call: the session waits for a row lock, an alert, a pipe or time.
    void beginWait(const SessionWait &wait);
    void endWait();
    // Killed, the session shows so until its next call ends it.
    void markKilled();

    Snapshot snapshot() const;

private:
    mutable QMutex m_mutex;
    int m_callDepth = 0;
    qint64 m_stateSinceMs;
    std::optional<SessionStatement> m_current;
    std::optional<SessionStatement> m_previous;
    qint64 m_executions = 0;
    QHash<const void *, QString> m_openCursors;
    QList<LongOperation> m_longOperations;
    std::optional<SessionWait> m_wait;
    bool m_killed = false;
};
