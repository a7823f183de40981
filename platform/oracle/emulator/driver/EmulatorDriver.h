#pragma once

// driver/: the emulator behind the driver interface: logon, connections, cursors and the scope of one
// call. Includes statements/ and below; the interpreter opens REF CURSORs on its cursors.

#include "platform/oracle/driver/OracleDriver.h"

#include <QHash>
#include <QMutex>
#include <memory>

class EmulatorDatabase;

// The "emulator" backend: a logon's server names one of the databases added here (case-insensitive),
// e.g. "Demo". Thread-safe.
class EmulatorDriver : public OracleDriver
{
public:
    static constexpr auto Name = "emulator";

    QString name() const override;
    using OracleDriver::connect;
    std::unique_ptr<DriverConnection> connect(const ConnectParams &params, LogonBreak &logonBreak) override;

    void addDatabase(const QString &server, std::shared_ptr<EmulatorDatabase> database);
    void removeDatabase(const QString &server);
    std::shared_ptr<EmulatorDatabase> database(const QString &server) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<EmulatorDatabase>> m_databases;
};
