#include "platform/oracle/emulator/driver/EmulatorConnection.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/CallScope.h"
#include "platform/oracle/emulator/driver/EmulatorCursor.h"

EmulatorConnection::EmulatorConnection(std::shared_ptr<EmulatorSession> session,
                                       std::optional<OracleError> logonWarning)
    : m_session(std::move(session))
    , m_logonWarning(std::move(logonWarning))
{
}

EmulatorConnection::~EmulatorConnection()
{
    if (m_session->isLost())
        return;
    const EmulatorDatabase::Lock lock(m_session->database(), m_session.get());
    m_session->database().rollback(m_session->id());
    m_session->endSession();
}

// Tests stage a failing commit or rollback (a deferred constraint, say) against its name.
void EmulatorConnection::raiseStagedError(const QString &command)
{
    const auto response = m_session->database().responses().take(command);
    if (response && response->errorCode != 0)
        throw OracleError::fromCode(response->errorCode, response->errorText);
}

std::unique_ptr<DriverCursor> EmulatorConnection::createCursor()
{
    return std::make_unique<EmulatorCursor>(m_session);
}

QString EmulatorConnection::serverVersion()
{
    return emulatedServerVersion();
}

void EmulatorConnection::ping()
{
    const CallScope call(*m_session);
}

void EmulatorConnection::setAutoCommit(bool on)
{
    m_session->setAutoCommit(on);
}

void EmulatorConnection::commit()
{
    const CallScope call(*m_session);
    raiseStagedError(QStringLiteral("COMMIT"));
    m_session->database().commit(m_session->id());
    call.record(QStringLiteral("COMMIT"), 54);
}

void EmulatorConnection::rollback()
{
    const CallScope call(*m_session);
    raiseStagedError(QStringLiteral("ROLLBACK"));
    m_session->database().rollback(m_session->id());
    call.record(QStringLiteral("ROLLBACK"), 55);
}

bool EmulatorConnection::inTransaction() const
{
    // A session killed meanwhile is, for its client, as its last call left it (as a server's client
    // knows nothing of the kill until its next round trip): its work is lost, not committed.
    if (m_session->wasEnded())
        return !m_session->isLost() && m_session->inTransactionAfterLastCall();
    return !m_session->isLost() && m_session->database().inTransaction(m_session->id());
}

void EmulatorConnection::changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword)
{
    const CallScope call(*m_session);
    m_session->database().checkLogon(userName, oldPassword, newPassword);
}

void EmulatorConnection::breakCall()
{
    m_session->requestBreak();
}
