#include "platform/oracle/emulator/driver/EmulatorDriver.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/driver/EmulatorConnection.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

QString EmulatorDriver::name() const
{
    return QString::fromLatin1(Name);
}

namespace {

// A logon's waits: a slow logon the tests staged, and the turns it takes on the database lock behind
// other sessions' calls. A break ends them with ORA-01013, as it ends a server's logon. The break is
// taken from the logon's start, so one that comes before a wait still ends it.
class BreakableLogonWait
{
public:
    void breakIt()
    {
        const QMutexLocker lock(&m_mutex);
        m_broken = true;
        m_woken.wakeAll();
    }

    bool broken() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_broken;
    }

    void wait(int ms)
    {
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer deadline(ms);
        while (!m_broken && !deadline.hasExpired())
            m_woken.wait(&m_mutex, deadline);
        if (m_broken)
            throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_woken;
    bool m_broken = false;
};

} // namespace

// An emulated logon takes no time worth breaking, but for a slow one staged by a test and its waits
// for the database lock while another session's call holds it.
std::unique_ptr<DriverConnection> EmulatorDriver::connect(const ConnectParams &params, LogonBreak &logonBreak)
{
    const std::shared_ptr<EmulatorDatabase> target = database(params.server);
    if (!target)
        throw OracleError::fromCode(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    if (params.connectMode != cmNormal)
        throw OracleError::fromCode(1031, QStringLiteral("insufficient privileges"));
    BreakableLogonWait logonWait;
    const LogonBreak::Scope breakable(logonBreak, [&logonWait] { logonWait.breakIt(); });
    const auto broken = [&logonWait] { return logonWait.broken(); };
    {
        const EmulatorDatabase::Lock turn(*target, nullptr, broken);
        target->checkLogon(params.userName, params.password, params.newPassword);
    }
    std::optional<OracleError> warning;
    const auto response = params.newPassword.isEmpty() ? target->responses().take(QStringLiteral("LOGON ") + params.userName.toUpper())
                                                       : std::nullopt;
    if (response) {
        // Tests stage logon errors and warnings (an expired password, one about to expire) and
        // slow logons against the text "LOGON <USER>".
        if (response->delayMs > 0)
            logonWait.wait(response->delayMs);
        if (response->errorCode != 0) {
            OracleError error = OracleError::fromCode(response->errorCode, response->errorText);
            if (!response->asWarning)
                throw error;
            warning = std::move(error);
        }
    }
    const EmulatorDatabase::Lock turn(*target, nullptr, broken);
    return std::make_unique<EmulatorConnection>(
        std::make_shared<EmulatorSession>(target, params.userName, QStringLiteral("Tesmora")), std::move(warning));
}

void EmulatorDriver::addDatabase(const QString &server, std::shared_ptr<EmulatorDatabase> database)
{
    const QMutexLocker lock(&m_mutex);
    m_databases.insert(server.toUpper(), std::move(database));
}

void EmulatorDriver::removeDatabase(const QString &server)
{
    const QMutexLocker lock(&m_mutex);
    m_databases.remove(server.toUpper());
}

std::shared_ptr<EmulatorDatabase> EmulatorDriver::database(const QString &server) const
{
    const QMutexLocker lock(&m_mutex);
    return m_databases.value(server.trimmed().toUpper());
}
