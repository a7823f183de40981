#pragma once

#include <QMetaType>
#include <QString>

// The kind of a data-set field. The order and the names follow the data-type names that stored
// memory-table files carry (see fieldKindTypeName).
enum class FieldKind {
    Unknown,
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Bytes,
    VarBytes,
    AutoInc,
    Blob,
    Memo,
    Graphic,
    FmtMemo,
    ParadoxOle,
    DBaseOle,
    TypedBinary,
    Cursor,
    FixedChar,
    WideString,
    LargeInt,
    ADT,
    Array,
    Reference,
    DataSet,
    OraBlob,
    OraClob,
    Variant,
    Interface,
    IDispatch,
    Guid,
    TimeStamp,
    FMTBcd,
    FixedWideChar,
    WideMemo,
    OraTimeStamp,
    OraInterval,
    LongWord,
    ShortInt,
    Byte,
    Extended,
    Connection,
    Params,
    Stream,
    TimeStampOffset,
    Object,
    Single,
};

// How values of a kind are held in memory. Every kind maps to exactly one storage class.
enum class ValueClass {
    Text,     // QString
    Integer,  // qint64
    Real,     // double
    Decimal,  // Decimal, kept exactly
    Boolean,  // bool
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime, local wall-clock time
    Bytes,    // QByteArray
    Opaque,   // any QVariant, passed through unchanged
};

ValueClass valueClassOf(FieldKind kind);

// The data-type name of the kind as the memory-table file writes it ("String", "LargeInt", ...).
QString fieldKindTypeName(FieldKind kind);

// Kinds whose declared size is meaningful (strings and byte strings).
bool fieldKindHasSize(FieldKind kind);
