#pragma once

#include "core/crypto/PasswordCipher.h"
#include "shell/connections/ProtectionLevels.h"

#include <QDateTime>
#include <QString>
#include <optional>

// How a stored connection reaches its database (the table's `ConnType`).
enum ConnectionKind : int {
    ckTns = 0,    // a TNS alias
    ckDirect = 1, // host, port and service name or SID, without tnsnames.ora
    ckDemo = 2,   // the built-in demo database of the emulator backend
};

// One stored connection, as a row of the connection manager's table.
struct ConnectionRecord
{
    int id = 0;
    QString userName;
    StoredPassword password; // empty when the password is not saved
    QString database;        // the TNS alias
    QString mode = QStringLiteral("as Normal");
    QString note;
    bool favorit = false;
    QString type;
    int connType = ckTns;
    std::optional<int> rowColor; // a Windows colour value 0x00BBGGRR
    QString host;
    QString port = QStringLiteral("1521");
    QString serviceName;
    bool sid = false;
    QDateTime lastConnection;
    TActiveConnectionSettings protection;

    bool savePassword() const { return !password.isEmpty(); }
    bool isDirect() const { return connType == ckDirect; }
    // What the session receives as its server: the alias, or "host:port:sn=name" / "host:port:sid=name".
    QString databaseString() const;
    // The backend that serves it; empty for the default one.
    QString driver() const;
    // The user name, then "@" and the database string when there is one.
    QString listText() const;
};

// The database string of a connection's parts (GetDatabaseString).
QString GetDatabaseString(int connType, const QString &database, const QString &host, const QString &port,
                          const QString &serviceName, bool sid);
