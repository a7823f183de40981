#pragma once

#include <QString>

// The server of a direct-mode connection: host, port and a service name or a SID. Its database
// string is "host:port:sn=name" or "host:port:sid=name"; an IPv6 host is written in brackets.
struct DirectAddress
{
    QString host;
    QString port;
    QString name;
    bool sid = false;

    QString databaseString() const;
    // Throws NetConfigError when the text is not in that form.
    static DirectAddress fromDatabaseString(const QString &text);

    // The full connect descriptor for the client library. Each part is checked first, so that no
    // typed text can add to the descriptor: throws NetConfigError naming the part that is wrong.
    QString connectDescriptor() const;
};
