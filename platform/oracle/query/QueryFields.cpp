#include "platform/oracle/query/QueryFields.h"

#include <QSet>

FieldKind fieldKindOf(OracleType type)
{
    switch (type) {
    case OracleType::String:
    case OracleType::RowId: return FieldKind::String;
    case OracleType::FixedChar: return FieldKind::FixedChar;
    case OracleType::Long:
    case OracleType::Object: return FieldKind::WideMemo;
    case OracleType::Integer: return FieldKind::Integer;
    case OracleType::Int64: return FieldKind::LargeInt;
    case OracleType::Number: return FieldKind::FMTBcd;
    case OracleType::Float: return FieldKind::Float;
    case OracleType::Boolean: return FieldKind::Boolean;
    case OracleType::Date: return FieldKind::DateTime;
    case OracleType::Timestamp: return FieldKind::OraTimeStamp;
    case OracleType::Interval: return FieldKind::OraInterval;
    case OracleType::Raw: return FieldKind::VarBytes;
    case OracleType::LongRaw: return FieldKind::Blob;
    case OracleType::Clob:
    case OracleType::NClob: return FieldKind::OraClob;
    case OracleType::Blob:
    case OracleType::BFile: return FieldKind::OraBlob;
    case OracleType::Cursor: return FieldKind::Cursor;
    case OracleType::Collection: return FieldKind::DataSet;
    case OracleType::Unknown: break;
    }
    return FieldKind::Variant;
}

QList<FieldDef> fieldDefsOf(const QList<ColumnInfo> &columns, FieldTextForm form)
{
    QList<FieldDef> defs;
    QSet<QString> taken;
    for (const ColumnInfo &column : columns) {
        QString name = column.name.isEmpty() ? QStringLiteral("COLUMN") : column.name;
        for (int suffix = 1; taken.contains(name.toUpper()); ++suffix)
            name = column.name + QLatin1Char('_') + QString::number(suffix);
        taken.insert(name.toUpper());
        FieldDef def;
        def.name = name;
        const bool asText = FieldTextConversion::deliversAsText(column, form);
        def.kind = asText ? FieldKind::String : fieldKindOf(column.type);
        // A number's or date's text has no width the column declares.
        def.size = !asText && fieldKindHasSize(def.kind) ? column.size : 0;
        defs.append(def);
    }
    return defs;
}
