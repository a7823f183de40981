#pragma once

#include "platform/oracle/emulator/database/EmulatorDatabase.h"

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

    // Takes the database lock for the rest of the call; raises ORA-01013 after a break.
    void lock();
    // Writes the statement to the database's journal.
    void record(const QString &sql, int sqlFunctionCode, int errorCode = 0, const QVariantMap &binds = {}) const;

private:
    EmulatorSession &m_session;
    std::optional<EmulatorDatabase::Lock> m_lock;
};
