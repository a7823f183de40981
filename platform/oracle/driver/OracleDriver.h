#pragma once

#include "platform/oracle/driver/ConnectParams.h"
#include "platform/oracle/driver/LogonBreak.h"

#include <QString>
#include <memory>

class DriverConnection;

// A backend: opens connections. Thread-safe; one instance serves every session.
class OracleDriver
{
public:
    virtual ~OracleDriver() = default;

    // The name sessions choose the backend by ("oci", "emulator").
    virtual QString name() const = 0;

    // Logs on; raises OracleError (e.g. 1017 invalid username/password, 12154 unknown alias,
    // 28001 password expired, 28000 account locked, 1013 when `logonBreak` broke it).
    virtual std::unique_ptr<DriverConnection> connect(const ConnectParams &params, LogonBreak &logonBreak) = 0;
    // A logon that nothing breaks.
    std::unique_ptr<DriverConnection> connect(const ConnectParams &params);
};
