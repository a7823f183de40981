#pragma once

#include <QList>
#include <QString>

class OracleSession;

// What connecting needs of the main window and the session data module: their sessions, the task
// windows' state, and the places that show the connection.
class ConnectionHost
{
public:
    virtual ~ConnectionHost() = default;

    virtual OracleSession &mainSession() = 0;
    // The shared sessions besides the main one (the background-load session, the dual session).
    virtual QList<OracleSession *> serviceSessions() = 0;
    // Every session a task window owns (window sessions, debug sessions), in window order.
    virtual QList<OracleSession *> windowSessions() = 0;
    // The window sessions that a connect logs on again, in window order: a shared dual session once,
    // none in single-session mode (the windows use the main session then).
    virtual QList<OracleSession *> windowSessionsToReconnect() = 0;
    // Whether a task window is running something (its Break is enabled).
    virtual bool anyWindowExecuting() const = 0;
    // Before a log off: every open transaction is ended as the preferences say, or asked about;
    // false when one stays open, and the log off stops.
    virtual bool settleOpenTransactions() { return true; }

    // Before each logon: the DBA-view flags are reset and the session's user forgotten.
    virtual void beforeConnect() {}
    // After a log on or log off: the user list of the object browser is refreshed (and, after a log
    // off, the session's user forgotten).
    virtual void connectionChanged() {}
    // The edition the main session uses; empty for none.
    virtual QString sessionEdition() const { return {}; }
    // Shows the connection in the main window's caption and the application's title.
    virtual void showCaptions(const QString &windowCaption, const QString &applicationTitle) = 0;
};
