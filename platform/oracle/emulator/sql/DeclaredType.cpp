#include "platform/oracle/emulator/sql/DeclaredType.h"

#include <QRegularExpression>

OracleType DeclaredType::valueType() const
{
    if (name == u"NUMBER" || name == u"INTEGER" || name == u"INT" || name == u"SMALLINT" || name == u"DECIMAL"
        || name == u"NUMERIC") {
        if (hasScale && scale == 0 && hasPrecision)
            return precision <= 9 ? OracleType::Integer : (precision <= 18 ? OracleType::Int64 : OracleType::Number);
        return OracleType::Number;
    }
    if (name == u"FLOAT" || name == u"BINARY_FLOAT" || name == u"BINARY_DOUBLE" || name == u"REAL")
        return OracleType::Float;
    if (name == u"DATE")
        return OracleType::Date;
    if (name.startsWith(QLatin1StringView("TIMESTAMP")))
        return OracleType::Timestamp;
    if (name == u"CLOB" || name == u"NCLOB")
        return name == u"CLOB" ? OracleType::Clob : OracleType::NClob;
    if (name == u"BLOB")
        return OracleType::Blob;
    if (name == u"RAW")
        return OracleType::Raw;
    if (name == u"LONG")
        return OracleType::Long;
    if (name == u"CHAR" || name == u"NCHAR")
        return OracleType::FixedChar;
    if (name == u"ROWID" || name == u"UROWID")
        return OracleType::RowId;
    return OracleType::String;
}

DeclaredType parseDeclaredType(const QString &declaration)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:(?:BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    DeclaredType type;
    const QRegularExpressionMatch match = pattern.match(declaration);
    if (!match.hasMatch()) {
        type.name = declaration.trimmed().toUpper();
        return type;
    }
    type.name = match.captured(1).toUpper();
    // The catalog keeps numbers of more digits than 64 bits hold (a sequence's bounds) as their
    // digits: the column's text affinity stores them exactly, and readers still see a NUMBER.
    if (type.name == u"NUMBER_TEXT")
        type.name = QStringLiteral("NUMBER");
    if (type.name == u"INTEGER" || type.name == u"INT" || type.name == u"SMALLINT") {
        type.name = QStringLiteral("NUMBER");
        type.hasScale = true;
        type.hasPrecision = true;
        type.precision = 38;
    }
    const bool hasFirst = !match.captured(2).isEmpty();
    const int first = match.captured(2).toInt();
    type.isCharacter = type.name.contains(QLatin1StringView("CHAR"));
    if (type.isCharacter || type.name == u"RAW") {
        type.length = hasFirst ? first : 1;
    } else if (type.name == u"NUMBER" || type.name == u"FLOAT" || type.name == u"DECIMAL" || type.name == u"NUMERIC") {
        type.length = 22;
        if (hasFirst) {
            type.hasPrecision = true;
            type.precision = first;
            type.hasScale = type.name != u"FLOAT";
            type.scale = match.captured(3).toInt();
        }
    } else if (type.name == u"DATE") {
        type.length = 7;
    } else if (type.name.startsWith(QLatin1StringView("TIMESTAMP"))) {
        type.length = 11;
        type.scale = hasFirst ? first : 6;
        type.hasScale = true;
    } else if (type.name == u"CLOB" || type.name == u"BLOB" || type.name == u"NCLOB") {
        type.length = 4000;
    }
    return type;
}
