#include "platform/oracle/emulator/EmulatorSession.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/EmulatorDatabase.h"
#include "platform/oracle/emulator/PreparedStatement.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"
#include "platform/oracle/emulator/plsql/TriggerBody.h"

#include <QDeadlineTimer>

std::vector<BindValue> inBinds(const QVariantMap &values)
{
    std::vector<BindValue> binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        BindValue bind;
        bind.name = it.key();
        bind.value = it.value();
        binds.push_back(std::move(bind));
    }
    return binds;
}

EmulatorSession::EmulatorSession(std::shared_ptr<EmulatorDatabase> database, const QString &user, const QString &program)
    : m_database(std::move(database))
    , m_user(user.toUpper())
    , m_schema(m_user)
{
    m_id = m_database->registerSession(m_user, program);
}

EmulatorSession::~EmulatorSession()
{
    m_database->unregisterSession(m_id);
}

plsql::SessionTriggers &EmulatorSession::plsqlTriggers()
{
    if (!m_plsqlTriggers)
        m_plsqlTriggers = std::make_unique<plsql::SessionTriggers>(*this);
    return *m_plsqlTriggers;
}

plsql::SessionUnits &EmulatorSession::plsqlUnits()
{
    if (!m_plsqlUnits)
        m_plsqlUnits = std::make_unique<plsql::SessionUnits>(*this);
    return *m_plsqlUnits;
}

qint64 EmulatorSession::execute(const QString &sql, std::vector<BindValue> &binds)
{
    PreparedStatement statement(*this, sql);
    const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
    return statement.rowsProcessed();
}

QVariant EmulatorSession::selectValue(const QString &sql, std::vector<BindValue> &binds)
{
    PreparedStatement statement(*this, sql);
    const std::unique_ptr<RowSource> rows = statement.execute(binds, ExecuteMode::Normal);
    QList<DriverRow> fetched;
    if (!rows || rows->fetch(1, fetched) == 0 || fetched.first().isEmpty())
        return {};
    return fetched.first().first();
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
    m_breakRequested = false;
    m_callRunning = true;
}

void EmulatorSession::endCall()
{
    m_callRunning = false;
    m_breakRequested = false;
}

void EmulatorSession::requestBreak()
{
    if (!m_callRunning)
        return;
    const QMutexLocker lock(&m_sleepMutex);
    m_breakRequested = true;
    m_wake.wakeAll();
}

void EmulatorSession::checkBreak() const
{
    if (m_breakRequested)
        throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
}

void EmulatorSession::sleep(int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_sleepMutex);
    while (!m_breakRequested && !deadline.hasExpired())
        m_wake.wait(&m_sleepMutex, deadline);
    lock.unlock();
    checkBreak();
}

void EmulatorSession::loseConnection()
{
    if (m_lost.exchange(true))
        return;
    m_database->rollback();
}
