#include "platform/oracle/driver/OracleDriver.h"

#include "platform/oracle/driver/DriverConnection.h"

std::unique_ptr<DriverConnection> OracleDriver::connect(const ConnectParams &params)
{
    LogonBreak unbroken;
    return connect(params, unbroken);
}
