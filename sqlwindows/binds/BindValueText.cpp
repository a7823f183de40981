#include "sqlwindows/binds/BindValueText.h"

#include "platform/data/Decimal.h"
#include "platform/data/DisplayFormatting.h"
#include "platform/data/FieldValue.h"

#include <QDateTime>
#include <QLocale>
#include <limits>

namespace {

constexpr int StringParamSize = 16777216;

QChar decimalPoint()
{
    return QLocale().decimalPoint().at(0);
}

// An exact number only when writing it back gives the text as typed.
std::optional<QVariant> readExactNumber(const QString &text)
{
    const std::optional<Decimal> number = Decimal::parse(text, decimalPoint());
    if (!number || number->toString(decimalPoint()) != text)
        return std::nullopt;
    if (const std::optional<Decimal::Scaled> scaled = number->toScaled(); scaled && scaled->scale == 0)
        return QVariant(qlonglong(scaled->mantissa));
    return QVariant::fromValue(*number);
}

// A date as the program shows it, but always with four-digit years: a short form such as "05.03.24"
// would read back as 1924.
QString fullDateText(QDate date)
{
    if (const std::shared_ptr<const DisplayFormatting> formatting = DisplayFormatting::current())
        return formatting->dateText(date);
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

QString dateTimeText(const QDateTime &dateTime)
{
    return fullDateText(dateTime.date()) + u' ' + displayText(FieldKind::Time, dateTime.time());
}

} // namespace

QString bindDataTypeName(int dataType)
{
    static const QStringList names{QStringLiteral("Auto"),  QStringLiteral("Integer"),  QStringLiteral("LargeInt"),
                                   QStringLiteral("Float"), QStringLiteral("Date"),     QStringLiteral("DateTime"),
                                   QStringLiteral("String")};
    return names.value(dataType);
}

bool isNullBindText(const QString &text)
{
    return text.isEmpty() || text.trimmed().toUpper() == QStringLiteral("NULL");
}

std::optional<QVariant> readBindText(int dataType, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    std::optional<QVariant> value;
    switch (dataType) {
    case bdtInteger:
        value = parseDisplayText(FieldKind::Integer, text);
        if (value && (value->toLongLong() < std::numeric_limits<int>::min() || value->toLongLong() > std::numeric_limits<int>::max()))
            return std::nullopt;
        return value ? std::optional<QVariant>(QVariant(value->toInt())) : std::nullopt;
    case bdtLargeInt: return parseDisplayText(FieldKind::LargeInt, text);
    case bdtFloat: return parseDisplayText(FieldKind::Float, text);
    case bdtDate:
        value = parseDisplayText(FieldKind::Date, text);
        return value ? std::optional<QVariant>(QVariant(QDateTime(value->toDate(), QTime(0, 0)))) : std::nullopt;
    case bdtDateTime: return parseDisplayText(FieldKind::DateTime, text);
    default: return std::nullopt;
    }
}

void assignBindText(BindValue &param, int dataType, const QString &text)
{
    param.type = OracleType::Unknown;
    param.value = QVariant();
    if (!isNullBindText(text)) {
        const auto take = [&param](OracleType type, const std::optional<QVariant> &value) {
            if (!value)
                return false;
            param.type = type;
            param.value = *value;
            return true;
        };
        switch (dataType) {
        case bdtInteger: take(OracleType::Integer, readBindText(dataType, text)); break;
        case bdtLargeInt: take(OracleType::Int64, readBindText(dataType, text)); break;
        case bdtFloat: take(OracleType::Float, readBindText(dataType, text)); break;
        case bdtDate: take(OracleType::Date, readBindText(dataType, text)); break;
        case bdtDateTime: take(OracleType::Timestamp, readBindText(dataType, text)); break;
        case bdtAuto: {
            if (take(OracleType::Number, readExactNumber(text.trimmed())))
                break;
            // A text with a time of day must not read as its date alone.
            const std::optional<QVariant> dateTime = readBindText(bdtDateTime, text);
            if (!(dateTime && dateTime->toDateTime().time() != QTime(0, 0) && take(OracleType::Timestamp, dateTime)))
                take(OracleType::Date, readBindText(bdtDate, text)) || take(OracleType::Timestamp, dateTime);
            break;
        }
        default: break;
        }
        if (param.type == OracleType::Unknown)
            param.value = text;
    }
    if (param.type == OracleType::Unknown)
        param.type = OracleType::String;
    if (param.type == OracleType::String)
        param.size = StringParamSize;
}

int bindDataTypeOf(const BindValue &param)
{
    switch (param.type) {
    case OracleType::String:
    case OracleType::FixedChar: return bdtString;
    case OracleType::Integer: return bdtInteger;
    case OracleType::Int64: return bdtLargeInt;
    case OracleType::Float: return bdtFloat;
    case OracleType::Date: return bdtDate;
    case OracleType::Timestamp: return bdtDateTime;
    // A Number is what Auto gave: it stays Auto, so that its digits never pass through a float.
    default: return bdtAuto;
    }
}

QString bindValueText(const BindValue &param)
{
    const QVariant &value = param.value;
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString(decimalPoint());
    switch (param.type) {
    case OracleType::Date: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.time() == QTime(0, 0) ? fullDateText(dateTime.date()) : dateTimeText(dateTime);
    }
    case OracleType::Timestamp: return dateTimeText(value.toDateTime());
    case OracleType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    default: return value.toString();
    }
}
