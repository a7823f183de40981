#pragma once

#include "platform/oracle/emulator/database/TransactionUndoLog.h"

class EmulatorDatabase;
class EmulatorSession;

// PRAGMA AUTONOMOUS_TRANSACTION on the one transaction the sessions share: the caller's
// uncommitted work is set aside (undone and the empty transaction ended), so that the routine's
// COMMIT and ROLLBACK reach only its own work, and is redone when the routine ends. The caller's
// savepoints do not survive the call.
class AutonomousTransaction
{
public:
    explicit AutonomousTransaction(EmulatorSession &session);
    AutonomousTransaction(const AutonomousTransaction &) = delete;
    AutonomousTransaction &operator=(const AutonomousTransaction &) = delete;

    // The routine returned: work it left uncommitted is rolled back and raises ORA-06519.
    void end();
    // The routine failed: work it left uncommitted is rolled back. Nothing once it ended.
    void abandon();

private:
    // Rolls back the routine's uncommitted work; true when there was some.
    bool rollBackOwnWork();
    void restoreCaller();

    EmulatorDatabase &m_database;
    int m_sessionId;
    QList<TransactionUndoLog::RowImage> m_callerRows; // as the caller left them
    bool m_ended = false;
};
