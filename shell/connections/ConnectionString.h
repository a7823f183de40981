#pragma once

#include <QString>

// What the logon panel holds while the user types a connection.
struct LogonFields
{
    QString userName;
    QString password;
    QString database; // the TNS page's alias
    QString host;
    QString port;
    QString serviceName;
    int modeIndex = 0; // position in ConnectModes::managerTexts()
};

// Splits a connection string typed into the user field, "user/password@database as sysdba", into the
// fields; on the direct page the database part is "host:port/service". A user field without "/" and "@"
// is left as it stands, mode words included. An "@" inside a double-quoted password does not split.
void UsernameIsConnectionString(LogonFields &fields, bool directPage);

// The text without the double quotes that enclose it whole, as around a connection string given on the
// command line or a password with "@" or "/" in it (quotes are never part of an Oracle password); the
// quotes of a quoted password inside a connection string stay, so that the password does not split.
QString WithoutEnclosingQuotes(const QString &text);
