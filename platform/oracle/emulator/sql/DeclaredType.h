#pragma once

#include "platform/oracle/driver/OracleType.h"

#include <QString>

// An Oracle column type as written in a column declaration, e.g. "VARCHAR2(30)" or "NUMBER(8,2)".
struct DeclaredType
{
    QString name;       // upper case, without arguments: VARCHAR2, NUMBER, DATE, ...
    int length = 0;     // DATA_LENGTH as the dictionary shows it
    int precision = 0;  // 0 when not given
    int scale = 0;
    bool hasPrecision = false;
    bool hasScale = false;
    bool isCharacter = false;

    // The value kind a fetch delivers for this column.
    OracleType valueType() const;
};

DeclaredType parseDeclaredType(const QString &declaration);
