#pragma once

#include "platform/oracle/driver/ConnectParams.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/oci/OciSession.h"

// A server session logged on through the client library.
class OciConnection : public DriverConnection
{
public:
    // Logs on to `connectString` (a TNS alias or a full connect descriptor).
    OciConnection(std::shared_ptr<const OciEnvironment> env, const ConnectParams &params, const QString &connectString);
    ~OciConnection() override;

    std::unique_ptr<DriverCursor> createCursor() override;
    QString serverVersion() override;
    void ping() override;
    void setAutoCommit(bool on) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword) override;
    void breakCall() override;

private:
    void logOn(const ConnectParams &params, const QString &connectString);

    std::shared_ptr<OciSession> m_session;
    // OCIBreak comes from another thread, so it gets an error handle of its own.
    OciHandle m_breakError;
};
