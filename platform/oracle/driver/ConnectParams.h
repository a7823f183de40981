#pragma once

#include <QString>

// The privilege a logon asks for (AS SYSDBA and the like).
enum ConnectMode { cmNormal, cmSysOper, cmSysDBA, cmSysASM, cmSysBkp, cmSysDG, cmSysKM };

// Everything a backend needs to log on.
struct ConnectParams
{
    // The backend's registered name (DriverRegistry); empty for the default backend.
    QString driver;
    QString userName;
    QString password;
    // A TNS alias; in direct mode "host:port:sn=service" or "host:port:sid=SID".
    QString server;
    // Name of the Oracle home whose client library is used; empty for the default.
    QString oracleHome;
    // Connect without tnsnames.ora, from the host, port and service or SID in `server`.
    bool direct = false;
    ConnectMode connectMode = cmNormal;
    // When not empty the logon also changes the password to this one (the expired-password road).
    QString newPassword;
};
