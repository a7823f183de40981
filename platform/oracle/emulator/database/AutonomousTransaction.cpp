#include "platform/oracle/emulator/database/AutonomousTransaction.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <utility>

AutonomousTransaction::AutonomousTransaction(EmulatorSession &session)
    : m_database(session.database())
    , m_sessionId(session.id())
{
    const TransactionUndoLog &log = m_database.undoLog();
    if (!m_database.inTransaction(m_sessionId) || log.isEmpty())
        return;
    const QList<TransactionUndoLog::RowImage> before = log.beforeImages();
    m_callerRows = log.currentImages(before);
    // Rows of parents and children come back one at a time.
    execSqlite(m_database.handle(), QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    log.write(before);
    m_database.commit(m_sessionId);
}

bool AutonomousTransaction::rollBackOwnWork()
{
    const bool pending = m_database.inTransaction(m_sessionId) && !m_database.undoLog().isEmpty();
    m_database.rollback(m_sessionId);
    return pending;
}

void AutonomousTransaction::restoreCaller()
{
    if (m_callerRows.isEmpty())
        return;
    m_database.beginTransaction(m_sessionId);
    execSqlite(m_database.handle(), QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    m_database.undoLog().write(m_callerRows);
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
