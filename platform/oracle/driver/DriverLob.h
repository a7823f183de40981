#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <memory>

// A LOB column value of a fetched row: its content is read only when asked for.
// Valid while its connection stays logged on; reading goes through the session's call
// serialisation like every other call.
class DriverLob
{
public:
    virtual ~DriverLob() = default;

    // Characters for CLOB/NCLOB, bytes for BLOB/BFILE.
    virtual qint64 length() = 0;
    virtual QString readText() = 0;     // CLOB, NCLOB
    virtual QByteArray readBytes() = 0; // BLOB, BFILE
};

using LobRef = std::shared_ptr<DriverLob>;
Q_DECLARE_METATYPE(LobRef)
