#include "shell/connections/ConnectionRecord.h"

#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/net/DirectAddress.h"

QString GetDatabaseString(int connType, const QString &database, const QString &host, const QString &port,
                          const QString &serviceName, bool sid)
{
    if (connType != ckDirect)
        return database;
    return DirectAddress{host, port, serviceName, sid}.databaseString();
}

QString ConnectionRecord::databaseString() const
{
    return GetDatabaseString(connType, database, host, port, serviceName, sid);
}

QString ConnectionRecord::driver() const
{
    return connType == ckDemo ? QString::fromLatin1(EmulatorDriver::Name) : QString();
}

QString ConnectionRecord::listText() const
{
    const QString server = databaseString();
    return server.isEmpty() ? userName : userName + QLatin1Char('@') + server;
}
