/*
 * Keeps one logged-on server connection and lets several threads use it in turn. Two locks share
 * the work: m_callMutex is held for the length of a call, while m_connectionMutex guards just the
 * connection pointer, so breakExec() can reach a connection that is busy; where both are needed,
 * the call lock comes first. callForGui() has a worker carry out a GUI-thread call while that
 * thread waits, and signals raised on the way are kept until the wait is over. When a call meets a
 * lost connection, recoverFromLoss() drops it, may log on again, and either returns for a repeat
 * or raises.
 */
#include "platform/oracle/session/OracleSession.h"

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/driver/OracleDriver.h"
#include "platform/oracle/session/BreakableWait.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/sql/SqlLexer.h"
#include "platform/oracle/statement/StatementRun.h"
#include "platform/tasks/WorkerThreads.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>

namespace {

// Doubling each inner quote keeps the text inside one SQL literal: DD'MM becomes 'DD''MM'.
QString quotedLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Savepoint names reach the SQL text, so only plain identifiers pass.
const QString &checkedSavepointName(const QString &name)
{
    // The emptiness test comes first because front() needs at least one character. "1abc" fails on
    // its first character, "a b" on the space.
    const bool plain = !name.isEmpty() && name.front().isLetter()
        && std::all_of(name.begin(), name.end(), [](QChar c) { return SqlLexer::isIdentifierChar(c); });
    if (!plain)
        throw OracleError(0, QStringLiteral("Invalid savepoint name: %1").arg(name));
    return name;
}

// Wording for the wait dialog and for the description of a lock wait.
QString causeText(ConnectionLostCause cause)
{
    switch (cause) {
    case clExecute: return QStringLiteral("executing a statement");
    case clOpen: return QStringLiteral("opening a query");
    case clRefresh: return QStringLiteral("refreshing a query");
    case clApply: return QStringLiteral("writing a row back");
    case clServiceQuery: return QStringLiteral("a service query");
    case clTransStart: return QStringLiteral("starting a transaction");
    case clConnectionApply: return QStringLiteral("commit or rollback");
    case clConnect: return QStringLiteral("logging on");
    // Listed instead of a default label, so a compiler that checks switches over enums can point
    // out a cause added without a text.
    case clUnknown: break;
    }
    return QStringLiteral("fetching or another call");
}

} // namespace

// A GUI-thread call under way on a thread of its own.
class OracleSession::StandInCall
{
public:
    StandInCall(OracleSession &session, bool lockHeldByGui, QString name)
        : m_session(session)
        , m_lockHeldByGui(lockHeldByGui)
        , m_name(std::move(name))
    {
    }

    OracleSession &session() const { return m_session; }
    bool lockHeldByGui() const { return m_lockHeldByGui; }
    const QString &name() const { return m_name; }
    const std::atomic<bool> &broken() const { return m_broken; }

    // A break reaches the session only while this call holds it: before, the session's call is
    // another thread's, and this one's wait for the lock sees `broken` instead.
    void breakCall()
    {
        // The mutex stays locked while the break is sent, so leaveSession() cannot finish in
        // between and the break cannot land on a call that another thread starts afterwards.
        const QMutexLocker lock(&m_mutex);
        m_broken = true;
        if (m_depth > 0)
            m_session.breakExec();
    }
    void enterSession()
    {
        const QMutexLocker lock(&m_mutex);
        // Counted rather than flagged: when call locks nest, the end of an inner one leaves breaks
        // working for the outer one.
        ++m_depth;
    }
    void leaveSession()
    {
        const QMutexLocker lock(&m_mutex);
        --m_depth;
    }

    // Signals for the GUI thread, emitted once the call has returned there; the call's thread only.
    std::vector<void (OracleSession::*)()> forCaller;

    // The call the calling thread carries out for the GUI thread, if any.
    static thread_local StandInCall *current;

private:
    OracleSession &m_session;
    // True when the GUI thread already holds the session's call lock while it waits. The worker
    // must then go without locking: it would wait for a thread that is waiting for it.
    const bool m_lockHeldByGui;
    const QString m_name;
    // Atomic because it is read through broken() without m_mutex. It is never set back, so a break
    // made before the call holds the session is still seen later.
    std::atomic<bool> m_broken = false;
    QMutex m_mutex;
    int m_depth = 0;
};

thread_local OracleSession::StandInCall *OracleSession::StandInCall::current = nullptr;

OracleSession::CallLock::CallLock(OracleSession &session, ConnectionLostCause cause)
    : m_session(session)
    , m_onWorker(!SessionGuard::actsForGuiThread())
    , m_standIn(StandInCall::current && &StandInCall::current->session() == &session ? StandInCall::current : nullptr)
{
    const auto runHolder = [&session] { return SessionRuns::instance().holder(&session); };
    if (m_onWorker) {
        SessionGuard::enterWorkerCall(runHolder());
        session.m_callMutex.lock();
        m_locked = true;
        session.applyPendingOptions();
        return;
    }
    if (!m_standIn || !m_standIn->lockHeldByGui()) {
        SessionGuard::lock(session.m_callMutex, [&session, cause] { return session.guardedCallName(cause); }, runHolder);
        m_locked = true;
    }
    // Only now, with the lock held, may a break go to the server; sooner it would interrupt the
    // call of whichever thread had the session.
    if (m_standIn)
        m_standIn->enterSession();
    session.applyPendingOptions();
}

// Undoes just what the constructor did: m_locked stays false when the GUI thread's own lock was
// relied on, and that lock must survive this call.
OracleSession::CallLock::~CallLock()
{
    // Must come before the unlock: leaveSession() waits for a break that is being sent, so it
    // cannot hit the next holder's call.
    if (m_standIn)
        m_standIn->leaveSession();
    if (m_locked)
        m_session.m_callMutex.unlock();
    if (m_onWorker)
        SessionGuard::leaveWorkerCall();
    m_session.releaseCursorsIfFree();
}

// Never waits for a running call: the cursor is queued, and if the call lock is taken, its holder
// frees the cursor later.
void OracleSession::releaseCursor(std::shared_ptr<DriverCursor> cursor) noexcept
{
    if (!cursor)
        return;
    {
        const QMutexLocker lock(&m_releaseMutex);
        m_cursorsToRelease.push_back(std::move(cursor));
    }
    releaseCursorsIfFree();
}

void OracleSession::releaseCursorsIfFree() noexcept
{
    // A cursor handed over while the lock was held is seen here by the holder once it lets go.
    for (;;) {
        std::vector<std::shared_ptr<DriverCursor>> cursors;
        {
            const QMutexLocker lock(&m_releaseMutex);
            // The call lock is only tried here, since waiting for it with m_releaseMutex locked
            // would block every thread that hands over a cursor.
            if (m_cursorsToRelease.empty() || !m_callMutex.tryLock())
                return;
            cursors.swap(m_cursorsToRelease);
        }
        // Cursors are let go under the call lock, so that closing one does not overlap another
        // call on the connection, but outside m_releaseMutex, so that more can be queued
        // meanwhile. If a thread queues one now, its tryLock() fails and it leaves; the next turn
        // of the loop picks that cursor up.
        cursors.clear();
        m_callMutex.unlock();
    }
}

void OracleSession::callForGui(ConnectionLostCause cause, const std::function<void()> &work)
{
    // A call from a nested loop of the GUI thread's wait for another call on this session (a timer,
    // a queued event) would queue behind it: it is refused as a call behind a run is.
    if (m_guiCall)
        throw SessionBusyError(SessionRuns::busyTextFor(m_guiCall->name()));
    // Read here because widgets belong to the GUI thread. The title also names this call in the
    // refusal that a nested call gets.
    const QWidget *window = QApplication::activeWindow();
    const QString title = window && !window->windowTitle().isEmpty() ? window->windowTitle() : QStringLiteral("Waiting for the server");
    StandInCall standIn(*this, m_guiHolds > 0, title);
    m_guiCall = &standIn;
    std::exception_ptr failure;
    try {
        const BreakableWait::Naming naming{title, QStringLiteral("Waiting for the server: %1 on %2.")
                                                      .arg(causeText(cause), m_params.userName + QLatin1Char('@') + m_params.server)};
        BreakableWait::run(
            naming,
            [&standIn, &work] {
                const SessionGuard::GuiStandIn marked(standIn.broken());
                StandInCall::current = &standIn;
                // The thread-local pointer would otherwise outlast standIn, which lives in the
                // waiting caller's frame; the guard clears it when the work throws, too.
                const auto leave = qScopeGuard([] { StandInCall::current = nullptr; });
                work();
            },
            [&standIn] { standIn.breakCall(); });
    } catch (...) {
        // Kept rather than passed on, so that m_guiCall is cleared and the signals go out first.
        failure = std::current_exception();
    }
    // Cleared before the signals: a slot that calls this session again would otherwise be refused
    // as a nested call.
    m_guiCall = nullptr;
    for (const auto signal : standIn.forCaller)
        (this->*signal)();
    if (failure)
        std::rethrow_exception(failure);
}

// A slot must not run on the worker that stands in for the GUI thread, so the signal is queued
// there; on any other thread it is emitted at once. The queue needs no lock, as callForGui() reads
// it only after the work has ended.
void OracleSession::signalCaller(void (OracleSession::*signal)())
{
    StandInCall *const standIn = StandInCall::current;
    if (standIn && &standIn->session() == this)
        standIn->forCaller.push_back(signal);
    else
        (this->*signal)();
}

QString OracleSession::guardedCallName(ConnectionLostCause cause) const
{
    const QString holder = SessionRuns::instance().holder(this);
    // All texts go into one arg() call, so a "%2" inside a user or server name is not taken for a
    // placeholder.
    return QStringLiteral("the call lock of session %1 (%2 on \"%3\"), held by %4")
        .arg(m_params.userName + QLatin1Char('@') + m_params.server, causeText(cause), objectName(),
             holder.isEmpty() ? QStringLiteral("a worker") : QLatin1Char('"') + holder + QLatin1Char('"'));
}

OracleSession::OracleSession(QObject *parent)
    : QObject(parent)
{
}

OracleSession::~OracleSession()
{
    disconnect();
}

void OracleSession::setAutoCommit(bool on)
{
    // Stored even without a connection: applySessionOptions() sets it at the next logon.
    m_autoCommit = on;
    if (isConnected())
        call(clServiceQuery, [on](DriverConnection &connection) { connection.setAutoCommit(on); });
}

void OracleSession::setDateFormat(const QString &format)
{
    m_dateFormat = format;
    if (!isConnected())
        return;
    // While another thread's call holds the session (a worker's read, a call left to the server),
    // the format is set before the session's next call rather than waited for.
    const TryHold hold(*this);
    if (!hold.held()) {
        m_optionsPending = true;
        return;
    }
    try {
        call(clServiceQuery, [this](DriverConnection &connection) { applySessionOptions(connection); });
    } catch (const OracleError &) {
        // A format the server refuses leaves the session's format as it was.
    }
}

void OracleSession::applyPendingOptions()
{
    // The flag is cleared before the attempt, so a format the server refuses is tried once and not
    // again ahead of every later call.
    if (!m_optionsPending.exchange(false))
        return;
    try {
        applySessionOptions(requireConnection());
    } catch (const OracleError &) {
        // Refused, or the connection went: the call that follows meets the loss itself.
    }
}

void OracleSession::connect()
{
    bool loggedOn = false;
    const auto logOnOnce = [this, &loggedOn] {
        const CallLock lock(*this, clConnect);
        // Checked under the lock: of two threads that connect at once, the second finds the first
        // one's connection and leaves loggedOn false, so it emits nothing.
        if (isConnected())
            return;
        std::unique_ptr<DriverConnection> connection;
        try {
            connection = logOn();
        } catch (const OracleError &error) {
            // A single second attempt, made only after a loss and only if the handler does not
            // answer rmRaise; what that attempt throws goes to the caller.
            if (!error.isConnectionLoss() || retryModeFor(clConnect) == rmRaise)
                throw;
            connection = logOn();
        }
        replaceConnection(std::move(connection));
        loggedOn = true;
    };
    if (SessionGuard::onGuiThread())
        callForGui(clConnect, logOnOnce);
    else
        logOnOnce();
    if (loggedOn)
        Q_EMIT afterConnect();
}

void OracleSession::takeConnection(OracleSession &other)
{
    disconnect();
    std::unique_ptr<DriverConnection> connection;
    {
        // The other session's locks are released before this one's are taken, so two sessions
        // taking from each other cannot block one another.
        const QMutexLocker otherCalls(&other.m_callMutex);
        const QMutexLocker otherConnection(&other.m_connectionMutex);
        connection = std::move(other.m_connection);
        other.m_inTransaction = false;
    }
    // By now this session has already given up its own connection, so it stays disconnected after
    // this error.
    if (!connection)
        throw OracleError::fromCode(1012, QStringLiteral("not logged on"));
    {
        const QMutexLocker lock(&m_callMutex);
        m_params = other.m_params;
        m_serverVersion = other.m_serverVersion;
        // The connection arrives with the other session's options; this session's autocommit and
        // date format are set before it becomes reachable.
        applySessionOptions(*connection);
        replaceConnection(std::move(connection));
    }
    Q_EMIT afterConnect();
}

void OracleSession::disconnect()
{
    if (!isConnected())
        return;
    // The running call holds the call lock; without a break the next step would wait until its
    // statement ended by itself.
    breakExec();
    {
        const QMutexLocker lock(&m_callMutex);
        replaceConnection(nullptr);
    }
    Q_EMIT afterDisconnect();
}

// Differs from disconnect() in where the connection is destroyed: a worker drops it, so the caller
// does not wait for the logoff. It still waits for a running call to let go of the lock.
void OracleSession::disconnectAside()
{
    if (!isConnected())
        return;
    breakExec();
    std::shared_ptr<DriverConnection> previous;
    {
        const QMutexLocker callLock(&m_callMutex);
        const QMutexLocker lock(&m_connectionMutex);
        previous = std::exchange(m_connection, nullptr);
        m_inTransaction = false;
    }
    startOnWorker([previous = std::move(previous)]() mutable { previous.reset(); });
    Q_EMIT afterDisconnect();
}

// Tells whether a connection is held, with no round trip: one that the network has dropped counts
// as connected until a call meets the loss.
bool OracleSession::isConnected() const
{
    const QMutexLocker lock(&m_connectionMutex);
    return m_connection != nullptr;
}

void OracleSession::ping()
{
    call(clServiceQuery, [](DriverConnection &connection) { connection.ping(); });
}

// After a loss nobody here knows whether the commit took effect, and isSafeToRepeat() refuses
// clConnectionApply, so recoverFromLoss() raises even when it has logged on again.
void OracleSession::commit()
{
    call(clConnectionApply, [](DriverConnection &connection) { connection.commit(); });
}

void OracleSession::rollback()
{
    call(clConnectionApply, [](DriverConnection &connection) { connection.rollback(); });
}

void OracleSession::savepoint(const QString &name)
{
    // The name is checked before the call starts, so a bad one raises without touching the server.
    const QString sql = QStringLiteral("savepoint ") + checkedSavepointName(name);
    call(clExecute, [&sql](DriverConnection &connection) { runPlainStatement(connection, sql); });
}

void OracleSession::rollbackToSavepoint(const QString &name)
{
    const QString sql = QStringLiteral("rollback to savepoint ") + checkedSavepointName(name);
    call(clConnectionApply, [&sql](DriverConnection &connection) { runPlainStatement(connection, sql); });
}

void OracleSession::changePassword(const QString &newPassword)
{
    call(clExecute, [this, &newPassword](DriverConnection &connection) {
        connection.changePassword(m_params.userName, m_params.password, newPassword);
    });
    // Reached only when the server accepted the change; after a failure, reconnects go on using
    // the old password.
    m_params.password = newPassword;
}

QString OracleSession::serverVersion() const
{
    return isConnected() ? m_serverVersion : QString();
}

bool OracleSession::inTransaction() const
{
    return isConnected() && m_inTransaction;
}

// Does not take the call lock, which the call to be broken holds. m_connectionMutex stays locked
// during the break so that the connection cannot be swapped out and destroyed under it.
void OracleSession::breakExec()
{
    // During a logon the new connection is not yet in m_connection, so only this object can reach
    // it.
    m_logonBreak.breakLogon();
    const QMutexLocker lock(&m_connectionMutex);
    if (m_connection)
        m_connection->breakCall();
}

// The reference outlives the lock taken here. The caller must hold the call lock, under which
// connections are replaced, for as long as it uses the result.
DriverConnection &OracleSession::requireConnection()
{
    const QMutexLocker lock(&m_connectionMutex);
    if (!m_connection)
        throw OracleError::fromCode(1012, QStringLiteral("not logged on"));
    return *m_connection;
}

// Returns the connection without storing it; callers pass it to replaceConnection(), so a failed
// logon leaves m_connection alone.
std::unique_ptr<DriverConnection> OracleSession::logOn()
{
    m_logonWarning.reset();
    const std::shared_ptr<OracleDriver> driver = DriverRegistry::driver(m_params.driver);
    if (!driver)
        throw OracleError(0, QStringLiteral("No Oracle access is available (driver \"%1\").").arg(m_params.driver));
    std::unique_ptr<DriverConnection> connection = driver->connect(m_params, m_logonBreak);
    // Reached only after a successful logon; if connect() throws, both passwords stay as they were
    // for another attempt.
    if (!m_params.newPassword.isEmpty()) {
        // Later logons, the reconnects included, use the password that is now in force.
        m_params.password = m_params.newPassword;
        m_params.newPassword.clear();
    }
    m_logonWarning = connection->logonWarning();
    m_serverVersion = connection->serverVersion();
    applySessionOptions(*connection);
    return connection;
}

// Works on the connection it is given, not on m_connection, because a fresh or taken one is not
// stored yet.
void OracleSession::applySessionOptions(DriverConnection &connection)
{
    connection.setAutoCommit(m_autoCommit);
    if (m_dateFormat.isEmpty())
        return;
    try {
        runPlainStatement(connection, QStringLiteral("alter session set nls_date_format = ") + quotedLiteral(m_dateFormat));
    } catch (const OracleError &error) {
        // A refused date format must not make a logon fail, but a loss must be raised, since the
        // connection is of no more use.
        if (error.isConnectionLoss())
            throw;
    }
}

void OracleSession::replaceConnection(std::unique_ptr<DriverConnection> connection)
{
    std::unique_ptr<DriverConnection> previous;
    {
        const QMutexLocker lock(&m_connectionMutex);
        previous = std::exchange(m_connection, std::move(connection));
    }
    m_inTransaction = false;
    // Logging off may take a round trip; breakExec() must not wait for it.
    previous.reset();
}

// Returns only if the caller is to run its operation again; otherwise it throws. With
// rmReconnectExecute and no transaction, a first loss in clOpen logs on and returns, while one in
// clExecute logs on and raises.
void OracleSession::recoverFromLoss(ConnectionLostCause cause, bool wasInTransaction, bool repeated,
                                    const OracleError &loss)
{
    replaceConnection(nullptr);
    const OracleError raised = wasInTransaction ? lostWorkError(loss) : loss;
    if (wasInTransaction)
        signalCaller(&OracleSession::transactionLost);
    const RetryMode mode = retryModeFor(cause);
    // A loss met again by the repeated statement follows a run that did happen.
    const auto raise = [this, repeated, &raised] {
        if (!repeated)
            signalCaller(&OracleSession::lossRaised);
        throw raised;
    };
    if (mode != rmRaise) {
        try {
            replaceConnection(logOn());
        } catch (const OracleError &) {
            signalCaller(&OracleSession::afterDisconnect);
            // The original loss is raised, not the failed logon's error. This always throws, so
            // "reconnected" below is not signalled.
            raise();
        }
        signalCaller(&OracleSession::reconnected);
        // The repeated flag limits this to one repeat, so a connection that keeps dropping cannot
        // loop here.
        if (mode == rmReconnectExecute && !repeated && isSafeToRepeat(cause, wasInTransaction))
            return;
        raise();
    }
    signalCaller(&OracleSession::afterDisconnect);
    raise();
}

// Code and offset are kept, so callers that test them still recognise the loss; only the message
// grows.
OracleError OracleSession::lostWorkError(const OracleError &loss)
{
    return OracleError(loss.code(),
                       loss.message()
                           + QStringLiteral("\nThe connection was lost with uncommitted changes: they are gone"
                                            " (rolled back), and the statement was not run."),
                       loss.offset());
}

RetryMode OracleSession::retryModeFor(ConnectionLostCause cause) const
{
    // Without a handler the session stays disconnected. The handler runs on the thread that
    // carries out the call, which for connect() from the GUI thread is a worker, so it must not
    // touch widgets.
    return m_lostHandler ? m_lostHandler(cause) : rmRaise;
}
