#pragma once

// Data types of columns and bind values as the backends report and accept them.
// The QVariant type that carries a value of each kind; NULL is always an invalid QVariant():
//   String, FixedChar, Long, RowId, Interval, Object  QString (Object: the value's text, e.g. XMLType)
//   Integer                                           int     (NUMBER with scale 0, precision <= 9)
//   Int64                                             qint64  (NUMBER with scale 0, precision <= 18)
//   Number                                            qlonglong when whole and within 64 bits, else
//                                                     Decimal (platform/data), exact to the last digit
//   Float                                             double  (BINARY_FLOAT/DOUBLE, FLOAT)
//   Date, Timestamp                                   QDateTime (local time; time-zone types converted)
//   Boolean                                           bool
//   Raw, LongRaw                                      QByteArray
//   Clob, NClob, Blob, BFile                          a fetched column: LobRef, read on demand;
//                                                     a bind: QString (Clob, NClob) or QByteArray (Blob)
//   Cursor                                            a bind: BindValue::cursor; a fetched column:
//                                                     NestedRows (NestedRows.h) where the backend
//                                                     reads them, else NULL
//   Collection                                        a fetched column: NestedRows of its elements
//                                                     where the backend reads them, else NULL
enum class OracleType {
    Unknown,
    String,
    FixedChar,
    Long,
    Integer,
    Int64,
    Number,
    Float,
    Boolean,
    Date,
    Timestamp,
    Interval,
    Raw,
    LongRaw,
    Clob,
    NClob,
    Blob,
    BFile,
    RowId,
    Cursor,
    Object,
    Collection, // nested table or VARRAY
};

// Large and structured values: LONGs, LOBs, cursors and objects, which never travel as a scalar's text.
inline bool isLargeOrStructuredType(OracleType type)
{
    switch (type) {
    case OracleType::Long:
    case OracleType::LongRaw:
    case OracleType::Clob:
    case OracleType::NClob:
    case OracleType::Blob:
    case OracleType::BFile:
    case OracleType::Cursor:
    case OracleType::Object:
    case OracleType::Collection: return true;
    default: return false;
    }
}

inline bool isLobType(OracleType type)
{
    return type == OracleType::Clob || type == OracleType::NClob || type == OracleType::Blob
        || type == OracleType::BFile;
}
