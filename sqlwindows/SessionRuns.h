#pragma once

#include "platform/oracle/session/OracleSession.h"

#include <QHash>
#include <QObject>

// Which sessions a statement or script run is using right now. A result that fetches more rows, or
// writes an edit, on such a session would break the running statement, so result forms ask here
// first and pick up again on runEnded.
class SessionRuns : public QObject
{
    Q_OBJECT

public:
    static SessionRuns &instance();
    bool isRunning(const OracleSession *session) const { return m_depth.contains(session); }

Q_SIGNALS:
    void runStarted(const OracleSession *session);
    void runEnded(const OracleSession *session);

private:
    friend class SessionRunScope;
    void begin(const OracleSession *session);
    void end(const OracleSession *session);

    QHash<const OracleSession *, int> m_depth; // nested scopes per running session
};

// Marks a session as running for a scope (a whole script, or one statement). GUI thread only.
class SessionRunScope
{
public:
    explicit SessionRunScope(const OracleSession *session);
    ~SessionRunScope();
    SessionRunScope(const SessionRunScope &) = delete;
    SessionRunScope &operator=(const SessionRunScope &) = delete;

private:
    const OracleSession *m_session;
};
