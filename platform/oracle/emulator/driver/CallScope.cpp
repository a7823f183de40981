#include "platform/oracle/emulator/driver/CallScope.h"

#include "platform/oracle/emulator/database/EmulatorSession.h"

#include <QDateTime>

CallScope::CallScope(EmulatorSession &session)
    : m_session(session)
    , m_memory(session.database().callMemoryLimit())
    , m_breakCheck([this] {
        m_session.checkBreak();
        m_memory.check();
    })
    , m_activity(session)
{
    m_session.beginCall();
}

CallScope::~CallScope()
{
    if (m_lock)
        m_session.noteTransactionAfterCall(m_session.database().inTransaction(m_session.id()));
    m_lock.reset();
    m_session.endCall();
}

void CallScope::lock()
{
    if (!m_lock) {
        m_lock.emplace(m_session.database(), &m_session);
        m_session.database().makeResident(m_session.id());
    }
    m_session.checkBreak();
}

void CallScope::record(const QString &sql, int sqlFunctionCode, int errorCode, const QVariantMap &binds) const
{
    JournalEntry entry;
    entry.sessionId = m_session.id();
    entry.userName = m_session.user();
    entry.sql = sql;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        entry.binds.insert(it.key().toUpper(), it.value());
    entry.sqlFunctionCode = sqlFunctionCode;
    entry.errorCode = errorCode;
    entry.time = QDateTime::currentDateTime();
    m_session.database().journal().record(entry);
    m_session.database().countCall(m_session.id());
}
