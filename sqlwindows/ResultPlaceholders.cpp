#include "sqlwindows/ResultPlaceholders.h"

#include "platform/oracle/driver/ColumnInfo.h"

std::optional<QString> ResultPlaceholder(const ColumnInfo &column)
{
    // XMLType arrives as text; it is still shown as a placeholder, as an XML value is read on demand.
    if (column.typeName.endsWith(QLatin1String("XMLTYPE"), Qt::CaseInsensitive))
        return QStringLiteral("(XML)");
    switch (column.type) {
    case OracleType::Blob:
    case OracleType::LongRaw: return QStringLiteral("(BLOB)");
    case OracleType::Long: return QStringLiteral("(Long)");
    case OracleType::Cursor: return QStringLiteral("(Cursor)");
    case OracleType::Clob:
    case OracleType::NClob: return QStringLiteral("(CLOB)");
    case OracleType::BFile: return QStringLiteral("(BFile)");
    case OracleType::Collection: return QStringLiteral("(Collection)");
    case OracleType::Object: return QString();
    default: return std::nullopt;
    }
}
