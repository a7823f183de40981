#pragma once

#include "platform/oracle/driver/ConnectParams.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/LogonBreak.h"
#include "platform/oracle/oci/OciSession.h"

// A server session logged on through the client library.
class OciConnection : public DriverConnection
{
public:
    // Logs on to `connectString` (a TNS alias or a full connect descriptor); `logonBreak` can cut
    // the logon short.
    OciConnection(std::shared_ptr<const OciEnvironment> env, const ConnectParams &params, const QString &connectString,
                  LogonBreak &logonBreak);
    ~OciConnection() override;

    std::unique_ptr<DriverCursor> createCursor() override;
    std::optional<OracleError> logonWarning() const override { return m_logonWarning; }
    QString serverVersion() override;
    void ping() override;
    void setAutoCommit(bool on) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword) override;
    void breakCall() override;

private:
    void logOn(const ConnectParams &params, const QString &connectString, LogonBreak &logonBreak);

    std::shared_ptr<OciSession> m_session;
    std::optional<OracleError> m_logonWarning;
};
