#pragma once

#include "platform/oracle/driver/OracleType.h"

#include <QString>
#include <QVariant>
#include <memory>

class DriverCursor;

enum class BindDirection { In, Out, InOut };

// One `:name` placeholder's value, bound by name. After an execute the backend writes every
// Out/InOut value back into `value` (LOBs read in full) and, for a Cursor bind, an executed cursor
// into `cursor`, ready to describe and fetch.
struct BindValue
{
    QString name; // without the ":", compared case-insensitively
    OracleType type = OracleType::String;
    BindDirection direction = BindDirection::In;
    // Largest out value in characters (bytes for RAW); 0 lets the backend choose (32767 for text).
    int size = 0;
    QVariant value;
    std::shared_ptr<DriverCursor> cursor; // shared: a cursor bind may be copied into a query that reads it
    // Text for an NCHAR, NVARCHAR2 or NCLOB target: sent in the national character set, so that
    // characters the database character set lacks arrive intact. NClob binds always are.
    bool national = false;
};
