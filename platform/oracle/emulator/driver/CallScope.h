#pragma once

#include "platform/oracle/emulator/database/CallMemory.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/CallActivity.h"
#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QVariantMap>
#include <optional>

class EmulatorSession;

// One call of the driver into a session: opens the window in which a break ends the call, refuses
// a dead session, and (once lock() is called) holds the database.
class CallScope
{
public:
    explicit CallScope(EmulatorSession &session);
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

    // Takes the database lock for the rest of the call, with the session's own transaction on the
    // connection; raises ORA-01013 after a break.
    void lock();
    // The books the call keeps for the V$ views.
    CallActivity &activity() { return m_activity; }
    // Writes the statement to the database's journal.
    void record(const QString &sql, int sqlFunctionCode, int errorCode = 0, const QVariantMap &binds = {}) const;

    // Runs a call's work so that nothing but an OracleError leaves it: a fault deep in the emulator
    // reaches the program as ORA-04030 (out of memory) or ORA-00600.
    template<typename Work>
    static decltype(auto) oracleErrorsOnly(Work &&work)
    {
        try {
            return work();
        } catch (const OracleError &) {
            throw;
        } catch (...) {
            throw oracleErrorOf(std::current_exception());
        }
    }

private:
    EmulatorSession &m_session;
    CallMemory m_memory;
    // Long loops of the call's work (reading a large statement) stop at a break, and where the call
    // takes more memory than it may.
    const WorkCheckpoint::Installed m_breakCheck;
    std::optional<EmulatorDatabase::Lock> m_lock;
    CallActivity m_activity;
};
