#include "platform/data/FieldKind.h"

ValueClass valueClassOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::FmtMemo:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::OraClob:
    case FieldKind::Guid:
    case FieldKind::FixedWideChar:
    case FieldKind::WideMemo:
    case FieldKind::OraInterval:
        return ValueClass::Text;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
    case FieldKind::LongWord:
    case FieldKind::ShortInt:
    case FieldKind::Byte:
        return ValueClass::Integer;
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::Extended:
    case FieldKind::Single:
        return ValueClass::Real;
    case FieldKind::BCD:
    case FieldKind::FMTBcd:
        return ValueClass::Decimal;
    case FieldKind::Boolean:
        return ValueClass::Boolean;
    case FieldKind::Date:
        return ValueClass::Date;
    case FieldKind::Time:
        return ValueClass::Time;
    case FieldKind::DateTime:
    case FieldKind::TimeStamp:
    case FieldKind::OraTimeStamp:
    case FieldKind::TimeStampOffset:
        return ValueClass::DateTime;
    case FieldKind::Bytes:
    case FieldKind::VarBytes:
    case FieldKind::Blob:
    case FieldKind::Graphic:
    case FieldKind::ParadoxOle:
    case FieldKind::DBaseOle:
    case FieldKind::TypedBinary:
    case FieldKind::OraBlob:
        return ValueClass::Bytes;
    case FieldKind::Unknown:
    case FieldKind::Cursor:
    case FieldKind::ADT:
    case FieldKind::Array:
    case FieldKind::Reference:
    case FieldKind::DataSet:
    case FieldKind::Variant:
    case FieldKind::Interface:
    case FieldKind::IDispatch:
    case FieldKind::Connection:
    case FieldKind::Params:
    case FieldKind::Stream:
    case FieldKind::Object:
        return ValueClass::Opaque;
    }
    return ValueClass::Opaque;
}

QString fieldKindTypeName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Unknown: return QStringLiteral("Unknown");
    case FieldKind::String: return QStringLiteral("String");
    case FieldKind::SmallInt: return QStringLiteral("SmallInt");
    case FieldKind::Integer: return QStringLiteral("Integer");
    case FieldKind::Word: return QStringLiteral("Word");
    case FieldKind::Boolean: return QStringLiteral("Boolean");
    case FieldKind::Float: return QStringLiteral("Float");
    case FieldKind::Currency: return QStringLiteral("Currency");
    case FieldKind::BCD: return QStringLiteral("BCD");
    case FieldKind::Date: return QStringLiteral("Date");
    case FieldKind::Time: return QStringLiteral("Time");
    case FieldKind::DateTime: return QStringLiteral("DateTime");
    case FieldKind::Bytes: return QStringLiteral("Bytes");
    case FieldKind::VarBytes: return QStringLiteral("VarBytes");
    case FieldKind::AutoInc: return QStringLiteral("AutoInc");
    case FieldKind::Blob: return QStringLiteral("Blob");
    case FieldKind::Memo: return QStringLiteral("Memo");
    case FieldKind::Graphic: return QStringLiteral("Graphic");
    case FieldKind::FmtMemo: return QStringLiteral("FmtMemo");
    case FieldKind::ParadoxOle: return QStringLiteral("ParadoxOle");
    case FieldKind::DBaseOle: return QStringLiteral("dBaseOle");
    case FieldKind::TypedBinary: return QStringLiteral("TypedBinary");
    case FieldKind::Cursor: return QStringLiteral("Cursor");
    case FieldKind::FixedChar: return QStringLiteral("FixedChar");
    case FieldKind::WideString: return QStringLiteral("WideString");
    case FieldKind::LargeInt: return QStringLiteral("LargeInt");
    case FieldKind::ADT: return QStringLiteral("ADT");
    case FieldKind::Array: return QStringLiteral("Array");
    case FieldKind::Reference: return QStringLiteral("Reference");
    case FieldKind::DataSet: return QStringLiteral("DataSet");
    case FieldKind::OraBlob: return QStringLiteral("HugeBlob");
    case FieldKind::OraClob: return QStringLiteral("HugeClob");
    case FieldKind::Variant: return QStringLiteral("Variant");
    case FieldKind::Interface: return QStringLiteral("Interface");
    case FieldKind::IDispatch: return QStringLiteral("Dispatch");
    case FieldKind::Guid: return QStringLiteral("Guid");
    case FieldKind::TimeStamp: return QStringLiteral("SQLTimeStamp");
    case FieldKind::FMTBcd: return QStringLiteral("FMTBcdField");
    case FieldKind::FixedWideChar: return QStringLiteral("FixedWideChar");
    case FieldKind::WideMemo: return QStringLiteral("WideMemo");
    case FieldKind::OraTimeStamp: return QStringLiteral("SQLTimeStamp");
    case FieldKind::OraInterval: return QStringLiteral("String");
    case FieldKind::LongWord: return QStringLiteral("LongWord");
    case FieldKind::ShortInt: return QStringLiteral("ShortInt");
    case FieldKind::Byte: return QStringLiteral("Byte");
    case FieldKind::Extended: return QStringLiteral("Extended");
    case FieldKind::Connection: return QStringLiteral("Connection");
    case FieldKind::Params: return QStringLiteral("Params");
    case FieldKind::Stream: return QStringLiteral("Stream");
    case FieldKind::TimeStampOffset: return QStringLiteral("SQLTimeStampOffset");
    case FieldKind::Object: return QStringLiteral("Object");
    case FieldKind::Single: return QStringLiteral("Single");
    }
    return QStringLiteral("Unknown");
}

bool fieldKindHasSize(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::FixedWideChar:
    case FieldKind::Guid:
    case FieldKind::Bytes:
    case FieldKind::VarBytes:
    case FieldKind::BCD:
    case FieldKind::FMTBcd:
        return true;
    default:
        return false;
    }
}
