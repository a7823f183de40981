#pragma once

#include "platform/oracle/driver/ConnectParams.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/LogonBreak.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/ConnectionLoss.h"
#include "platform/oracle/session/SessionGuard.h"

#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One Oracle session: logon parameters, the connection of the chosen backend and its state.
//
// Threading: every call on the connection goes through call(), which serialises the calls of all
// threads; the session object itself belongs to the thread that created it, but connect, call and
// the transaction operations may run on a worker thread while no other thread uses them. A window's
// run marks its session in SessionRuns; the GUI thread never waits for another thread's call for a
// run (SessionGuard checks it under test). breakExec() is callable from any thread at any time.
//
// Connection loss: when a call finds the connection gone, the connection-loss handler chooses the
// retry mode for the call's cause; the session logs on again when asked and repeats the call only
// when that cannot do work twice or hide lost work (isSafeToRepeat), else raises the loss error; a
// loss that took uncommitted changes says so in the error and emits transactionLost.
class OracleSession : public QObject
{
    Q_OBJECT

public:
    using ConnectionLostHandler = std::function<RetryMode(ConnectionLostCause cause)>;

    explicit OracleSession(QObject *parent = nullptr);
    ~OracleSession() override;

    const ConnectParams &connectParams() const { return m_params; }
    void setConnectParams(const ConnectParams &params) { m_params = params; }
    void setUserName(const QString &userName) { m_params.userName = userName; }
    void setPassword(const QString &password) { m_params.password = password; }
    void setServer(const QString &server) { m_params.server = server; }
    void setHomeName(const QString &homeName) { m_params.oracleHome = homeName; }
    void setDirect(bool direct) { m_params.direct = direct; }
    void setConnectMode(ConnectMode mode) { m_params.connectMode = mode; }

    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on);

    // NLS_DATE_FORMAT set after every logon; empty keeps the server's default.
    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format);

    void setConnectionLostHandler(ConnectionLostHandler handler) { m_lostHandler = std::move(handler); }

    void connect();
    // Takes over the connection `other` logged on, with its logon parameters, as if this session had
    // connected: its own options apply and afterConnect follows. A connection of its own is logged
    // off first; `other` is left not connected.
    void takeConnection(OracleSession &other);
    // Logs off; does nothing when not connected. Errors of the logoff itself are swallowed: the
    // connection is gone either way.
    void disconnect();
    // Disconnects at once and leaves the logoff's round trip to a worker: what a window does when it
    // closes its own session, so that the GUI thread never waits for the logoff (on the Demo, for
    // another session's call).
    void disconnectAside();
    bool isConnected() const;

    void ping();
    void commit();
    void rollback();
    void savepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    // Changes the password of the logged-on user and remembers the new one for later logons.
    void changePassword(const QString &newPassword);

    // What the last logon succeeded with, e.g. ORA-28002 (the password will expire soon).
    const std::optional<OracleError> &logonWarning() const { return m_logonWarning; }

    // The server's version numbers, e.g. "19.0.0.0.0"; empty when not connected.
    QString serverVersion() const;
    // Whether uncommitted work may exist.
    bool inTransaction() const;

    // Ends the call running on this session, a logon included, with ORA-01013; callable from any
    // thread.
    void breakExec();

    // Frees a cursor of this session's connection without ever waiting or being refused (a query
    // closing on the GUI thread, or in a destructor, while another thread's call runs): at once when
    // no other thread's call holds the session, else by the thread whose call holds it, as that
    // call ends. Freeing a cursor is not a call: it cannot fail.
    void releaseCursor(std::shared_ptr<DriverCursor> cursor) noexcept;

    // Runs `operation` on the connection with the calls of other threads held off, under the
    // reconnect rule for `cause`. Raises "not logged on" (ORA-01012) when not connected.
    // On the GUI thread the call is carried out by a thread of its own while the GUI thread waits
    // (BreakableWait): one that the server or another thread keeps waiting shows a Break dialog after
    // a moment, and Break ends it with ORA-01013.
    template<class Operation>
    auto call(ConnectionLostCause cause, Operation &&operation) -> decltype(operation(std::declval<DriverConnection &>()))
    {
        using Result = decltype(operation(std::declval<DriverConnection &>()));
        if (!SessionGuard::onGuiThread())
            return callHere(cause, operation);
        if constexpr (std::is_void_v<Result>) {
            callForGui(cause, [&] { callHere(cause, operation); });
        } else {
            std::optional<Result> result;
            callForGui(cause, [&] { result.emplace(callHere(cause, operation)); });
            return std::move(*result);
        }
    }

    // Holds off the calls of other threads while it lives, when no other thread's call runs on the
    // session; never waits. The holder's own calls go through.
    class TryHold
    {
    public:
        explicit TryHold(OracleSession &session)
            : m_session(session)
            , m_held(session.m_callMutex.tryLock())
            , m_onGuiThread(m_held && SessionGuard::onGuiThread())
        {
            if (m_onGuiThread)
                ++session.m_guiHolds;
        }
        ~TryHold()
        {
            if (m_onGuiThread)
                --m_session.m_guiHolds;
            if (!m_held)
                return;
            m_session.m_callMutex.unlock();
            m_session.releaseCursorsIfFree();
        }
        TryHold(const TryHold &) = delete;
        TryHold &operator=(const TryHold &) = delete;

        bool held() const { return m_held; }

    private:
        OracleSession &m_session;
        const bool m_held;
        const bool m_onGuiThread;
    };

Q_SIGNALS:
    void afterConnect();
    void afterDisconnect();
    // The connection was lost with uncommitted changes, which went with it; from the thread whose call
    // found the loss. The call raised the loss, saying so, and nothing was repeated.
    void transactionLost();
    // A lost connection was replaced by a new logon (a new server session); from the thread whose call
    // found the loss.
    void reconnected();
    // The call that found a lost connection raised the loss at once: nothing was run again.
    void lossRaised();

private:
    template<class Operation>
    auto callHere(ConnectionLostCause cause, Operation &operation) -> decltype(operation(std::declval<DriverConnection &>()))
    {
        const CallLock lock(*this, cause);
        for (bool repeated = false;; repeated = true) {
            DriverConnection &connection = requireConnection();
            // What the session last saw, too: a connection killed since answers that it holds nothing.
            const bool wasInTransaction = m_inTransaction || connection.inTransaction();
            try {
                if constexpr (std::is_void_v<decltype(operation(connection))>) {
                    operation(connection);
                    m_inTransaction = connection.inTransaction();
                    return;
                } else {
                    auto result = operation(connection);
                    m_inTransaction = connection.inTransaction();
                    return result;
                }
            } catch (const OracleError &error) {
                if (!error.isConnectionLoss()) {
                    m_inTransaction = connection.inTransaction();
                    throw;
                }
                recoverFromLoss(cause, wasInTransaction, repeated, error);
            }
        }
    }

    // A GUI-thread call carried out on a thread of its own; see call().
    class StandInCall;
    void callForGui(ConnectionLostCause cause, const std::function<void()> &work);
    // Emits `signal` on the thread that made the call: after a GUI-thread call's return, before
    // what it raises, when the calling thread carries one out; at once otherwise.
    void signalCaller(void (OracleSession::*signal)());

    // Holds the call lock for one call. For the GUI thread the session guard checks the lock (a call
    // behind a window's run is refused); a worker's call tells the guard which window's run it serves
    // (a named SessionRunScope). A GUI-thread call whose GUI thread holds the lock already (TryHold)
    // takes nothing.
    class CallLock
    {
    public:
        CallLock(OracleSession &session, ConnectionLostCause cause);
        ~CallLock();
        CallLock(const CallLock &) = delete;
        CallLock &operator=(const CallLock &) = delete;

    private:
        OracleSession &m_session;
        const bool m_onWorker;
        StandInCall *const m_standIn; // the GUI-thread call this one serves, if any
        bool m_locked = false;
    };
    // How the session guard names a call on this session.
    QString guardedCallName(ConnectionLostCause cause) const;
    // Frees the cursors handed to releaseCursor() while the call lock is free; each holder of the
    // lock calls it after letting go, so that none waits longer than the call that held it off.
    void releaseCursorsIfFree() noexcept;

    DriverConnection &requireConnection();
    std::unique_ptr<DriverConnection> logOn();
    void applySessionOptions(DriverConnection &connection);
    // The options set while another thread's call held the session, applied at the next call.
    void applyPendingOptions();
    void replaceConnection(std::unique_ptr<DriverConnection> connection);
    // Returns when the failed call is to be repeated; raises otherwise.
    void recoverFromLoss(ConnectionLostCause cause, bool wasInTransaction, bool repeated, const OracleError &loss);
    RetryMode retryModeFor(ConnectionLostCause cause) const;
    // The loss error, saying that the uncommitted changes went with the connection.
    static OracleError lostWorkError(const OracleError &loss);

    ConnectParams m_params;
    bool m_autoCommit = false;
    QString m_dateFormat;
    QString m_serverVersion;
    std::optional<OracleError> m_logonWarning;
    std::atomic<bool> m_inTransaction = false;
    std::atomic<bool> m_optionsPending = false;
    ConnectionLostHandler m_lostHandler;

    // Held for the whole of a call; recursive so that a call may nest a service query.
    QRecursiveMutex m_callMutex;
    // Guards only the connection pointer, so that breakExec() reaches a running call.
    mutable QMutex m_connectionMutex;
    std::unique_ptr<DriverConnection> m_connection;
    // Reaches a logon under way, before there is a connection.
    LogonBreak m_logonBreak;
    // Cursors whose freeing waits for the call lock (releaseCursor).
    QMutex m_releaseMutex;
    std::vector<std::shared_ptr<DriverCursor>> m_cursorsToRelease;
    // GUI thread only: TryHolds the GUI thread has on the call lock, and the GUI-thread call under way.
    int m_guiHolds = 0;
    StandInCall *m_guiCall = nullptr;
};
