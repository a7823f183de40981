#include "platform/oracle/emulator/database/AutonomousTransaction.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"

#include <utility>

AutonomousTransaction::AutonomousTransaction(EmulatorSession &session)
    : m_database(session.database())
    , m_sessionId(session.id())
    , m_callerKey(m_database.setTransactionAside(m_sessionId))
{
}

bool AutonomousTransaction::rollBackOwnWork()
{
    const bool pending = m_database.inTransaction(m_sessionId) && !m_database.undoLog().isEmpty();
    m_database.rollback(m_sessionId);
    return pending;
}

void AutonomousTransaction::restoreCaller()
{
    if (m_callerKey != 0)
        m_database.resumeTransactionSetAside(m_sessionId, m_callerKey);
}

void AutonomousTransaction::end()
{
    m_ended = true;
    const bool pending = rollBackOwnWork();
    restoreCaller();
    if (pending)
        throw OracleError::fromCode(6519, QStringLiteral("active autonomous transaction detected and rolled back"));
}

void AutonomousTransaction::abandon()
{
    if (std::exchange(m_ended, true))
        return;
    rollBackOwnWork();
    restoreCaller();
}
