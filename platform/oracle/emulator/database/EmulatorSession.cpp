#include "platform/oracle/emulator/database/EmulatorSession.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/PlsqlEngine.h"
#include "platform/oracle/emulator/database/ReaderConnection.h"
#include "platform/oracle/emulator/database/StatementRunner.h"

#include <QDateTime>
#include <QDeadlineTimer>

BindValue inBind(const QString &name, const QVariant &value)
{
    BindValue bind;
    bind.name = name;
    bind.value = value;
    return bind;
}

std::vector<BindValue> inBinds(const QVariantMap &values)
{
    std::vector<BindValue> binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        binds.push_back(inBind(it.key(), it.value()));
    return binds;
}

EmulatorSession::EmulatorSession(std::shared_ptr<EmulatorDatabase> database, const QString &user, const QString &program)
    : m_database(std::move(database))
    , m_user(user.toUpper())
    , m_schema(m_user)
{
    m_id = m_database->registerSession(*this, m_user, program);
    m_activity = m_database->activity().attach(m_id, QDateTime::currentMSecsSinceEpoch());
}

EmulatorSession::~EmulatorSession()
{
    m_database->activity().detach(m_id);
    m_database->readers().give(std::move(m_reader));
    m_database->unregisterSession(m_id);
}

ReaderConnection &EmulatorSession::readerConnection()
{
    if (!m_reader)
        m_reader = m_database->readers().take(*this);
    if (!m_reader)
        m_reader = std::make_unique<ReaderConnection>(*m_database, *this, m_database->path());
    return *m_reader;
}

void EmulatorSession::setPlsqlState(std::unique_ptr<PlsqlSessionState> state)
{
    m_plsqlState = std::move(state);
}

qint64 EmulatorSession::execute(const QString &sql, std::vector<BindValue> &binds)
{
    return m_database->statements().execute(*this, sql, binds);
}

QVariant EmulatorSession::selectValue(const QString &sql, std::vector<BindValue> &binds)
{
    return m_database->statements().selectValue(*this, sql, binds);
}

void EmulatorSession::put(const QString &text)
{
    if (m_outputEnabled)
        m_outputPartial += text;
}

void EmulatorSession::newLine()
{
    if (!m_outputEnabled)
        return;
    m_outputLines.append(m_outputPartial);
    m_outputPartial.clear();
}

std::optional<QString> EmulatorSession::takeLine()
{
    if (m_outputLines.isEmpty())
        return std::nullopt;
    return m_outputLines.takeFirst();
}

void EmulatorSession::beginCall()
{
    if (m_lost)
        throw OracleError::fromCode(OracleError::NotConnectedCode, QStringLiteral("not connected to ORACLE"));
    if (m_endedWith != 0) {
        leaveDatabase();
        throw endError();
    }
    if (m_callDepth++ == 0)
        m_breakRequested = false;
}

void EmulatorSession::endCall()
{
    if (--m_callDepth > 0)
        return;
    m_breakRequested = false;
    if (m_endRaised && !m_lost)
        leaveDatabase();
}

void EmulatorSession::leaveDatabase()
{
    m_lost = true;
    m_database->unregisterSession(m_id);
}

void EmulatorSession::requestBreak()
{
    if (m_callDepth == 0)
        return;
    m_breakRequested = true;
    m_database->interruptPrepare(*this);
    m_database->wakeWaiters();
}

void EmulatorSession::endBy(int errorCode)
{
    m_endedWith = errorCode;
    m_activity->markKilled();
    m_breakRequested = true;
    m_database->interruptPrepare(*this);
    m_database->wakeWaiters();
}

OracleError EmulatorSession::endError() const
{
    if (m_endedWith == 28)
        return OracleError::fromCode(28, QStringLiteral("your session has been killed"));
    return OracleError::fromCode(OracleError::ConnectionLostCode, QStringLiteral("end-of-file on communication channel"));
}

void EmulatorSession::checkBreak() const
{
    if (m_endedWith != 0) {
        m_endRaised = true;
        throw endError();
    }
    if (m_breakRequested)
        throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
}

void EmulatorSession::sleep(int ms, const SessionWait &shownAs)
{
    const DatabaseClock::Milliseconds deadline = m_database->clock().now() + DatabaseClock::Milliseconds(ms);
    m_database->waitFor(*this, shownAs, [] { return false; }, deadline);
}

void EmulatorSession::loseConnection()
{
    if (m_lost.exchange(true))
        return;
    m_database->rollback(m_id);
}
