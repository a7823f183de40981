#include "platform/oracle/session/OracleSession.h"

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/DriverRegistry.h"
#include "platform/oracle/driver/OracleDriver.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/sql/SqlLexer.h"
#include "platform/oracle/statement/StatementRun.h"
#include "platform/tasks/WorkerThreads.h"

#include <algorithm>

namespace {

QString quotedLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Savepoint names reach the SQL text, so only plain identifiers pass.
const QString &checkedSavepointName(const QString &name)
{
    const bool plain = !name.isEmpty() && name.front().isLetter()
        && std::all_of(name.begin(), name.end(), [](QChar c) { return SqlLexer::isIdentifierChar(c); });
    if (!plain)
        throw OracleError(0, QStringLiteral("Invalid savepoint name: %1").arg(name));
    return name;
}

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
    case clUnknown: break;
    }
    return QStringLiteral("fetching or another call");
}

} // namespace

OracleSession::CallLock::CallLock(OracleSession &session, ConnectionLostCause cause)
    : m_session(session)
    , m_onWorker(!SessionGuard::onGuiThread())
{
    const auto runHolder = [&session] { return SessionRuns::instance().holder(&session); };
    if (!m_onWorker) {
        SessionGuard::lock(session.m_callMutex, [&session, cause] { return session.guardedCallName(cause); }, runHolder);
        return;
    }
    SessionGuard::enterWorkerCall(runHolder());
    session.m_callMutex.lock();
}

OracleSession::CallLock::~CallLock()
{
    m_session.m_callMutex.unlock();
    if (m_onWorker)
        SessionGuard::leaveWorkerCall();
    m_session.releaseCursorsIfFree();
}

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
            if (m_cursorsToRelease.empty() || !m_callMutex.tryLock())
                return;
            cursors.swap(m_cursorsToRelease);
        }
        cursors.clear();
        m_callMutex.unlock();
    }
}

QString OracleSession::guardedCallName(ConnectionLostCause cause) const
{
    const QString holder = SessionRuns::instance().holder(this);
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
    m_autoCommit = on;
    if (isConnected())
        call(clServiceQuery, [on](DriverConnection &connection) { connection.setAutoCommit(on); });
}

void OracleSession::setDateFormat(const QString &format)
{
    m_dateFormat = format;
    if (!isConnected())
        return;
    try {
        call(clServiceQuery, [this](DriverConnection &connection) { applySessionOptions(connection); });
    } catch (const OracleError &) {
        // A format the server refuses leaves the session's format as it was.
    }
}

void OracleSession::connect()
{
    {
        const CallLock lock(*this, clConnect);
        if (isConnected())
            return;
        std::unique_ptr<DriverConnection> connection;
        try {
            connection = logOn();
        } catch (const OracleError &error) {
            if (!error.isConnectionLoss() || retryModeFor(clConnect) == rmRaise)
                throw;
            connection = logOn();
        }
        replaceConnection(std::move(connection));
    }
    Q_EMIT afterConnect();
}

void OracleSession::takeConnection(OracleSession &other)
{
    disconnect();
    std::unique_ptr<DriverConnection> connection;
    {
        const QMutexLocker otherCalls(&other.m_callMutex);
        const QMutexLocker otherConnection(&other.m_connectionMutex);
        connection = std::move(other.m_connection);
        other.m_inTransaction = false;
    }
    if (!connection)
        throw OracleError::fromCode(1012, QStringLiteral("not logged on"));
    {
        const QMutexLocker lock(&m_callMutex);
        m_params = other.m_params;
        m_serverVersion = other.m_serverVersion;
        applySessionOptions(*connection);
        replaceConnection(std::move(connection));
    }
    Q_EMIT afterConnect();
}

void OracleSession::disconnect()
{
    if (!isConnected())
        return;
    breakExec();
    {
        const QMutexLocker lock(&m_callMutex);
        replaceConnection(nullptr);
    }
    Q_EMIT afterDisconnect();
}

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

bool OracleSession::isConnected() const
{
    const QMutexLocker lock(&m_connectionMutex);
    return m_connection != nullptr;
}

void OracleSession::ping()
{
    call(clServiceQuery, [](DriverConnection &connection) { connection.ping(); });
}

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

void OracleSession::breakExec()
{
    m_logonBreak.breakLogon();
    const QMutexLocker lock(&m_connectionMutex);
    if (m_connection)
        m_connection->breakCall();
}

DriverConnection &OracleSession::requireConnection()
{
    const QMutexLocker lock(&m_connectionMutex);
    if (!m_connection)
        throw OracleError::fromCode(1012, QStringLiteral("not logged on"));
    return *m_connection;
}

std::unique_ptr<DriverConnection> OracleSession::logOn()
{
    m_logonWarning.reset();
    const std::shared_ptr<OracleDriver> driver = DriverRegistry::driver(m_params.driver);
    if (!driver)
        throw OracleError(0, QStringLiteral("No Oracle access is available (driver \"%1\").").arg(m_params.driver));
    std::unique_ptr<DriverConnection> connection = driver->connect(m_params, m_logonBreak);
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

void OracleSession::applySessionOptions(DriverConnection &connection)
{
    connection.setAutoCommit(m_autoCommit);
    if (m_dateFormat.isEmpty())
        return;
    try {
        runPlainStatement(connection, QStringLiteral("alter session set nls_date_format = ") + quotedLiteral(m_dateFormat));
    } catch (const OracleError &error) {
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

void OracleSession::recoverFromLoss(ConnectionLostCause cause, bool wasInTransaction, bool repeated,
                                    const OracleError &loss)
{
    replaceConnection(nullptr);
    const OracleError raised = wasInTransaction ? lostWorkError(loss) : loss;
    if (wasInTransaction)
        Q_EMIT transactionLost();
    const RetryMode mode = retryModeFor(cause);
    // A loss met again by the repeated statement follows a run that did happen.
    const auto raise = [this, repeated, &raised] {
        if (!repeated)
            Q_EMIT lossRaised();
        throw raised;
    };
    if (mode != rmRaise) {
        try {
            replaceConnection(logOn());
        } catch (const OracleError &) {
            Q_EMIT afterDisconnect();
            raise();
        }
        Q_EMIT reconnected();
        if (mode == rmReconnectExecute && !repeated && isSafeToRepeat(cause, wasInTransaction))
            return;
        raise();
    }
    Q_EMIT afterDisconnect();
    raise();
}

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
    return m_lostHandler ? m_lostHandler(cause) : rmRaise;
}
