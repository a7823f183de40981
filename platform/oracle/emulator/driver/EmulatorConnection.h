#pragma once

#include "platform/oracle/driver/DriverConnection.h"

#include <memory>

class EmulatorSession;

// A logged-on session of the emulator behind the driver interface.
class EmulatorConnection : public DriverConnection
{
public:
    EmulatorConnection(std::shared_ptr<EmulatorSession> session, std::optional<OracleError> logonWarning);
    ~EmulatorConnection() override;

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
    void raiseStagedError(const QString &command);

    std::shared_ptr<EmulatorSession> m_session;
    std::optional<OracleError> m_logonWarning;
};
