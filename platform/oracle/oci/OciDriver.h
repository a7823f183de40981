#pragma once

#include "platform/oracle/driver/OracleDriver.h"

// The backend that reaches real servers through the Oracle client library, loaded on the first
// connect. Without a library every connect raises one error that says what to install.
class OciDriver : public OracleDriver
{
public:
    QString name() const override;
    using OracleDriver::connect;
    std::unique_ptr<DriverConnection> connect(const ConnectParams &params, LogonBreak &logonBreak) override;
};

// What the client library is given to reach `params.server`: in direct mode the full descriptor of
// host, port and service name or SID; else the alias's descriptor from the tnsnames.ora of the
// home in use, or the alias as it stands when that file does not define it (an EZConnect string,
// a directory-naming alias).
QString connectStringFor(const ConnectParams &params, const QString &tnsNamesPath);
