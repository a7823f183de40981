#pragma once

#include "platform/oracle/driver/OracleType.h"

#include <QString>

// One column of a described statement, in select-list order.
struct ColumnInfo
{
    QString name;            // as the server reports it (upper case unless quoted)
    OracleType type = OracleType::Unknown;
    QString typeName;        // the server's type name, e.g. "VARCHAR2", "NUMBER", "SYS.XMLTYPE"
    int size = 0;            // characters for text types, bytes for RAW, 0 where it does not apply
    int precision = 0;       // NUMBER precision, 0 when not given
    int scale = 0;           // NUMBER scale; -127 for FLOAT
    bool nullable = true;

    // NCHAR, NVARCHAR2 and NCLOB hold text in the national character set.
    bool isNational() const
    {
        return typeName == QLatin1String("NCHAR") || typeName == QLatin1String("NVARCHAR2")
            || typeName == QLatin1String("NCLOB");
    }
};
