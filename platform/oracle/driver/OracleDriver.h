#pragma once

#include "platform/oracle/driver/ConnectParams.h"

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
    // 28001 password expired, 28000 account locked).
    virtual std::unique_ptr<DriverConnection> connect(const ConnectParams &params) = 0;
};
