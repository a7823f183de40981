#pragma once

#include "platform/oracle/driver/OracleType.h"
#include "platform/oracle/oci/OciApi.h"

#include <QString>
#include <QVariant>

// A character of the client library's UTF-8 takes at most this many bytes.
constexpr qsizetype MaxBytesPerChar = 4;

// How a value of a column travels from the client library into a row.
enum class OciStorage {
    Text,       // SQLT_CHR, UTF-8
    Number,     // SQLT_VNU, converted exactly through OracleNumber
    Date,       // SQLT_DAT
    Double,     // SQLT_BDOUBLE
    Binary,     // SQLT_BIN
    WideText,   // SQLT_CHR as long as the server makes it: an XMLType value's text, a type unknown here
    LongText,   // SQLT_LNG, fetched piecewise
    LongBinary, // SQLT_LBI, fetched piecewise
    Lob,        // a LOB or BFILE locator, read on demand
    Timestamp,  // an OCIDateTime descriptor
    Interval,   // an OCIInterval descriptor, shown as text
    Boolean,    // SQLT_BOL, a four-byte integer
    Cursor,     // a nested cursor's statement handle, not read: the value is NULL
    Object,     // an instance in the object cache: a collection's elements are read, another object is NULL
    None,       // not fetched
};

struct OciColumnType
{
    OracleType type = OracleType::Unknown;
    QString typeName;
    OciStorage storage = OciStorage::None;
    oci::ub2 defineType = 0;     // the SQLT_ code to define or bind with
    oci::ub4 descriptorType = 0; // for Lob, Timestamp and Interval storage; the handle type for Cursor
    oci::OCIType *objectType = nullptr; // for Object storage: the type, which the describe pins
};

// The kind of a column from what a describe reports: its data type code, character set form
// (SQLCS_NCHAR for the N types), NUMBER precision and scale, and the object type's name.
OciColumnType classifyColumn(oci::ub2 dataType, oci::ub1 charsetForm, int precision, int scale,
                             const QString &objectTypeName);

// The value of a NUMBER's exact text in the form its type is carried in (int, qint64 or double).
QVariant numberVariant(const QString &text, OracleType type);
