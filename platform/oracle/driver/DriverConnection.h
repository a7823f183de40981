#pragma once

#include "platform/oracle/driver/OracleError.h"

#include <QString>
#include <memory>
#include <optional>

class DriverCursor;

// One logged-on server session. Every call except breakCall() comes from one thread at a time
// (the owning session serialises them) and may raise OracleError; a connection that raised a
// connection-loss error (OracleError::isConnectionLoss) is dead and is only destroyed.
// Destroying it logs off, rolling back what was not committed, and never throws.
class DriverConnection
{
public:
    virtual ~DriverConnection() = default;

    // A new statement handle on this connection. It may outlive the connection: its calls then
    // raise ORA-03114 (not connected), and destroying it is always safe.
    virtual std::unique_ptr<DriverCursor> createCursor() = 0;

    // The warning the logon succeeded with, e.g. ORA-28002 (the password will expire); nothing
    // otherwise.
    virtual std::optional<OracleError> logonWarning() const = 0;

    // The server version as numbers only, e.g. "19.0.0.0.0".
    virtual QString serverVersion() = 0;

    // A round trip that proves the connection alive; raises a connection-loss error when not.
    virtual void ping() = 0;

    // Whether each successful statement is committed at once; off after logon.
    virtual void setAutoCommit(bool on) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Whether uncommitted work may exist, answered without a round trip. A backend that cannot
    // tell answers true after any statement other than a plain query until commit or rollback.
    virtual bool inTransaction() const = 0;

    virtual void changePassword(const QString &userName, const QString &oldPassword, const QString &newPassword) = 0;

    // Callable from any thread at any time: ends the call running on this connection with
    // OracleError 1013 and leaves the connection usable. Does nothing when no call runs.
    virtual void breakCall() = 0;
};
