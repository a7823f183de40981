#include "platform/oracle/emulator/sql/TypedColumnValue.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/DeclaredType.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/OracleValue.h"

#include <QRegularExpression>
#include <cmath>

namespace {

bool isTextValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isNumberValue(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
}

// Oracle's number literal, blanks around it allowed: digits with an optional point, an optional exponent.
QVariant numberFromText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!shape.match(text).hasMatch())
        throw OracleError::fromCode(1722, QStringLiteral("invalid number"));
    const QString trimmed = text.trimmed();
    bool whole = false;
    const qint64 integer = trimmed.toLongLong(&whole);
    if (whole)
        return integer;
    const double number = trimmed.toDouble();
    if (!std::isfinite(number))
        throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"));
    if (number == std::trunc(number) && std::fabs(number) < 9.2e18)
        return qint64(number);
    return number;
}

QVariant numberValue(const QVariant &value)
{
    if (isNumberValue(value))
        return value;
    if (isTextValue(value))
        return numberFromText(value.toString());
    if (value.typeId() == QMetaType::QDateTime)
        throw inconsistentDatatypes("NUMBER", "DATE");
    throw inconsistentDatatypes("NUMBER", "BINARY");
}

QVariant dateValue(TypedColumn kind, const QVariant &value, const NlsFormats &formats)
{
    if (value.typeId() == QMetaType::QDateTime)
        return storedDateText(value.toDateTime());
    if (isNumberValue(value))
        throw inconsistentDatatypes(kind == TypedColumn::Date ? "DATE" : "TIMESTAMP", "NUMBER");
    if (!isTextValue(value))
        throw inconsistentDatatypes(kind == TypedColumn::Date ? "DATE" : "TIMESTAMP", "BINARY");
    const QString text = value.toString();
    if (parseStoredDate(text))
        return text;
    return storedDateText(oracleDate(text, kind == TypedColumn::Date ? formats.date : formats.timestamp));
}

} // namespace

std::optional<TypedColumn> typedColumnOf(const DeclaredType &type)
{
    switch (type.valueType()) {
    case OracleType::Integer:
    case OracleType::Int64:
    case OracleType::Number:
    case OracleType::Float: return TypedColumn::Number;
    case OracleType::Date: return TypedColumn::Date;
    case OracleType::Timestamp:
        // TIMESTAMP WITH [LOCAL] TIME ZONE keeps its zone in the text, which the stored form has no room for.
        return type.name.contains(QLatin1StringView("ZONE")) ? std::nullopt : std::optional(TypedColumn::Timestamp);
    default: return std::nullopt;
    }
}

QString typedColumnName(TypedColumn kind)
{
    switch (kind) {
    case TypedColumn::Number: return QStringLiteral("NUMBER");
    case TypedColumn::Date: return QStringLiteral("DATE");
    case TypedColumn::Timestamp: return QStringLiteral("TIMESTAMP");
    }
    return {};
}

std::optional<TypedColumn> typedColumnNamed(const QString &name)
{
    for (const TypedColumn kind : {TypedColumn::Number, TypedColumn::Date, TypedColumn::Timestamp}) {
        if (typedColumnName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QVariant typedColumnValue(TypedColumn kind, const QVariant &value, const NlsFormats &formats)
{
    if (value.isNull() || (isTextValue(value) && value.toString().isEmpty()))
        return {};
    return kind == TypedColumn::Number ? numberValue(value) : dateValue(kind, value, formats);
}
