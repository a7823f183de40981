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

// A slow logon the tests staged; a break ends it with ORA-01013, as it ends a server's logon. The
// break is taken from the logon's start, so one that comes before the wait still ends it.
class BreakableLogonWait
{
public:
    void breakIt()
    {
        const QMutexLocker lock(&m_mutex);
        m_broken = true;
        m_woken.wakeAll();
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
    QMutex m_mutex;
    QWaitCondition m_woken;
    bool m_broken = false;
};

} // namespace

// An emulated logon takes no time worth breaking, but for a slow one staged by a test.
std::unique_ptr<DriverConnection> EmulatorDriver::connect(const ConnectParams &params, LogonBreak &logonBreak)
{
    const std::shared_ptr<EmulatorDatabase> target = database(params.server);
    if (!target)
        throw OracleError::fromCode(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    if (params.connectMode != cmNormal)
        throw OracleError::fromCode(1031, QStringLiteral("insufficient privileges"));
    target->checkLogon(params.userName, params.password, params.newPassword);
    std::optional<OracleError> warning;
    BreakableLogonWait slowLogon;
    const LogonBreak::Scope breakable(logonBreak, [&slowLogon] { slowLogon.breakIt(); });
    const auto response = params.newPassword.isEmpty() ? target->responses().take(QStringLiteral("LOGON ") + params.userName.toUpper())
                                                       : std::nullopt;
    if (response) {
        // Tests stage logon errors and warnings (an expired password, one about to expire) and
        // slow logons against the text "LOGON <USER>".
        if (response->delayMs > 0)
            slowLogon.wait(response->delayMs);
        if (response->errorCode != 0) {
            OracleError error = OracleError::fromCode(response->errorCode, response->errorText);
            if (!response->asWarning)
                throw error;
            warning = std::move(error);
        }
    }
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
