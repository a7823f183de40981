#pragma once

#include "platform/oracle/script/OracleScript.h"

#include <QFuture>
#include <QObject>
#include <atomic>

class OracleSession;

// The after-connect work and the connection-loss rule of a window session: a window's own session or
// the dual session that all windows share in dual-session mode. It lives with the session (as its
// child), so every window using the session shares it and closing one window never takes it away
// from the others.
//
// Threading: a session may connect, and find its connection lost, on a worker thread. The work after
// a connect ("AfterConnect.sql" with its messages, the date format) always runs on the GUI thread;
// the loss handler, which may run on any thread, only decides the retry mode and posts the news.
class WindowSessionHooks : public QObject
{
    Q_OBJECT

public:
    // The hooks of `session`, made and attached on first use. GUI thread only.
    static WindowSessionHooks &of(OracleSession &session);

    // While off, a lost connection is not logged on again (a window closing its session).
    void setReconnect(bool on) { m_reconnect = on; }

    // Logs the session on with the logon of `main` on a worker; the answer is the error's text,
    // empty on success. While a logon runs, every window asking for one joins it.
    QFuture<QString> connectInBackground(const OracleSession &main);
    bool isConnecting() const { return m_logon.isRunning(); }
    const QFuture<QString> &logon() const { return m_logon; }

Q_SIGNALS:
    // The session connected and its after-connect work is done.
    void connected();
    // The session found its connection lost (and logged on again where the rule says so).
    void connectionLost();

private:
    explicit WindowSessionHooks(OracleSession &session);
    void afterConnect();

    OracleSession &m_session;
    // Runs "AfterConnect.sql"; its first failing statement stops it.
    OracleScript m_script;
    std::atomic<bool> m_reconnect = true;
    QFuture<QString> m_logon;
};
