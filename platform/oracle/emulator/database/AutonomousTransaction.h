#pragma once

class EmulatorDatabase;
class EmulatorSession;

// PRAGMA AUTONOMOUS_TRANSACTION: a transaction of its own within the session. The caller's open
// transaction is set aside as another session's would be (savepoints and locks kept), so that the
// routine's COMMIT and ROLLBACK reach only its own work, and comes back when the routine ends.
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
    int m_callerKey; // the caller's transaction set aside; 0 when none was open
    bool m_ended = false;
};
