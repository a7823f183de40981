#include "platform/data/FieldValue.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/DisplayFormatting.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

const QString isoDate = QStringLiteral("yyyy-MM-dd");

QString isoTime(QTime time)
{
    return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// The locale's long time format without time-zone designators: stored values carry no zone.
QString longTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return format.trimmed();
}

QString realText(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QVariant> parseDateTime(ValueClass valueClass, QStringView text, const QStringList &dateTimeForms,
                                      const QStringList &dateForms, const QStringList &timeForms)
{
    const QString trimmed = text.trimmed().toString();
    switch (valueClass) {
    case ValueClass::Date:
        for (const QString &form : dateForms)
            if (const QDate date = QDate::fromString(trimmed, form); date.isValid())
                return QVariant(date);
        for (const QString &form : dateTimeForms)
            if (const QDateTime dateTime = QDateTime::fromString(trimmed, form); dateTime.isValid())
                return QVariant(dateTime.date());
        return std::nullopt;
    case ValueClass::Time:
        for (const QString &form : timeForms)
            if (const QTime time = QTime::fromString(trimmed, form); time.isValid())
                return QVariant(time);
        return std::nullopt;
    default:
        for (const QString &form : dateTimeForms)
            if (const QDateTime dateTime = QDateTime::fromString(trimmed, form); dateTime.isValid())
                return QVariant(dateTime);
        for (const QString &form : dateForms)
            if (const QDate date = QDate::fromString(trimmed, form); date.isValid())
                return QVariant(QDateTime(date, QTime(0, 0)));
        return std::nullopt;
    }
}

// A date or time in the display form under the installed masks.
std::optional<QVariant> parseMasked(ValueClass valueClass, QStringView text)
{
    const std::shared_ptr<const DisplayFormatting> formatting = DisplayFormatting::current();
    if (!formatting)
        return std::nullopt;
    const QString trimmed = text.trimmed().toString();
    if (valueClass == ValueClass::Date) {
        if (const std::optional<QDate> date = formatting->parseDate(trimmed))
            return QVariant(*date);
    } else if (valueClass == ValueClass::Time) {
        if (const std::optional<QTime> time = formatting->parseTime(trimmed))
            return QVariant(*time);
    } else if (const std::optional<QDateTime> dateTime = formatting->parseDateTime(trimmed)) {
        return QVariant(*dateTime);
    }
    return std::nullopt;
}

std::optional<QVariant> parseHexBytes(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (digits.size() % 2 != 0)
        return std::nullopt;
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    return QVariant(QByteArray::fromHex(digits.toLatin1()));
}

QString dateText(QDate date, const QLocale &locale, const DisplayFormatting *formatting)
{
    return formatting ? formatting->dateText(date) : locale.toString(date, QLocale::ShortFormat);
}

QString timeText(QTime time, const QLocale &locale, const DisplayFormatting *formatting)
{
    return formatting ? formatting->timeText(time) : locale.toString(time, longTimeFormat(locale));
}

std::optional<QVariant> parseText(FieldKind kind, QStringView text, const QLocale &locale, bool storageForm)
{
    const ValueClass valueClass = valueClassOf(kind);
    if (valueClass == ValueClass::Text)
        return QVariant(text.toString());
    if (text.trimmed().isEmpty())
        return QVariant();
    switch (valueClass) {
    case ValueClass::Integer: {
        bool ok = false;
        const qlonglong value = locale.toLongLong(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    case ValueClass::Real: {
        bool ok = false;
        const double value = locale.toDouble(text.trimmed(), &ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    case ValueClass::Decimal: {
        const auto value = Decimal::parse(text, storageForm ? QChar(u'.') : locale.decimalPoint().at(0));
        return value ? std::optional<QVariant>(QVariant::fromValue(*value)) : std::nullopt;
    }
    case ValueClass::Boolean: {
        const QStringView trimmed = text.trimmed();
        if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
            return QVariant(false);
        return std::nullopt;
    }
    case ValueClass::Date:
    case ValueClass::Time:
    case ValueClass::DateTime:
        if (storageForm)
            return parseDateTime(valueClass, text,
                                 {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")},
                                 {isoDate}, {QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("HH:mm:ss")});
    {
        if (std::optional<QVariant> masked = parseMasked(valueClass, text))
            return masked;
        // Older files hold four-digit years where the locale's short form has two.
        const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
        QString fullYearDate = shortDate;
        if (!fullYearDate.contains(QStringLiteral("yyyy")))
            fullYearDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        const QString longTime = longTimeFormat(locale);
        return parseDateTime(valueClass, text,
                             {fullYearDate + u' ' + longTime, shortDate + u' ' + longTime,
                              locale.dateTimeFormat(QLocale::ShortFormat)},
                             {fullYearDate, shortDate}, {longTime, locale.timeFormat(QLocale::ShortFormat)});
    }
    case ValueClass::Bytes:
        return bytesAsHex(kind) ? parseHexBytes(text) : std::optional<QVariant>(QVariant(text.toUtf8()));
    case ValueClass::Text:
    case ValueClass::Opaque:
        break;
    }
    return QVariant(text.toString());
}

} // namespace

std::optional<QVariant> parseStorageText(FieldKind kind, QStringView text)
{
    // Stored numbers never carry group separators: "1,500" is no number rather than 1500.
    static const QLocale storageLocale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return c;
    }();
    return parseText(kind, text, storageLocale, true);
}

std::optional<QVariant> parseDisplayText(FieldKind kind, QStringView text, const QLocale &locale)
{
    return parseText(kind, text, locale, false);
}

QVariant coerceFieldValue(FieldKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const ValueClass valueClass = valueClassOf(kind);
    if (value.typeId() == QMetaType::QString && valueClass != ValueClass::Text) {
        const QString text = value.toString();
        if (auto parsed = parseStorageText(kind, text))
            return *parsed;
        if (auto parsed = parseDisplayText(kind, text))
            return *parsed;
        throw DataError(QStringLiteral("'%1' is not a valid %2 value").arg(text, fieldKindTypeName(kind)));
    }
    const auto fail = [&]() -> QVariant {
        throw DataError(QStringLiteral("'%1' is not a valid %2 value").arg(value.toString(), fieldKindTypeName(kind)));
    };
    switch (valueClass) {
    case ValueClass::Text:
        return QVariant(value.toString());
    case ValueClass::Integer: {
        if (value.typeId() == QMetaType::Double) {
            const double real = value.toDouble();
            if (std::trunc(real) != real || std::abs(real) > 9.2e18)
                return fail();
            return QVariant(qlonglong(real));
        }
        if (value.canConvert<Decimal>()) {
            const auto decimal = value.value<Decimal>();
            bool ok = false;
            const qlonglong integer = decimal.toString().toLongLong(&ok);
            return ok ? QVariant(integer) : fail();
        }
        bool ok = false;
        const qlonglong integer = value.toLongLong(&ok);
        return ok ? QVariant(integer) : fail();
    }
    case ValueClass::Real: {
        if (value.userType() == qMetaTypeId<Decimal>())
            return QVariant(value.value<Decimal>().toDouble());
        bool ok = false;
        const double real = value.toDouble(&ok);
        return ok ? QVariant(real) : fail();
    }
    case ValueClass::Decimal:
        if (value.userType() == qMetaTypeId<Decimal>())
            return value;
        if (value.typeId() == QMetaType::Double) {
            if (!std::isfinite(value.toDouble()))
                return fail();
            return QVariant::fromValue(*Decimal::parse(realText(value.toDouble(), QLocale::c())));
        }
        {
            bool ok = false;
            const qlonglong integer = value.toLongLong(&ok);
            return ok ? QVariant::fromValue(Decimal::fromInt64(integer)) : fail();
        }
    case ValueClass::Boolean:
        return QVariant(value.toBool());
    case ValueClass::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        return value.typeId() == QMetaType::QDate ? value : fail();
    case ValueClass::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().time());
        return value.typeId() == QMetaType::QTime ? value : fail();
    case ValueClass::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        return value.typeId() == QMetaType::QDateTime ? value : fail();
    case ValueClass::Bytes:
        return QVariant(value.toByteArray());
    case ValueClass::Opaque:
        return value;
    }
    return value;
}

bool bytesAsHex(FieldKind kind)
{
    return kind == FieldKind::Bytes || kind == FieldKind::VarBytes;
}

QString displayText(FieldKind kind, const QVariant &value, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (valueClassOf(kind)) {
    case ValueClass::Integer:
        return QString::number(value.toLongLong());
    case ValueClass::Real:
        return realText(value.toDouble(), locale);
    case ValueClass::Decimal:
        return value.value<Decimal>().toString(locale.decimalPoint().at(0));
    case ValueClass::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueClass::Date:
        return dateText(value.toDate(), locale, DisplayFormatting::current().get());
    case ValueClass::Time:
        return timeText(value.toTime(), locale, DisplayFormatting::current().get());
    case ValueClass::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        return displayDateTimeText(dateTime.date(), dateTime.time(), locale);
    }
    case ValueClass::Bytes:
        return bytesAsHex(kind) ? QString::fromLatin1(value.toByteArray().toHex().toUpper()) : QString::fromUtf8(value.toByteArray());
    case ValueClass::Text:
    case ValueClass::Opaque:
        break;
    }
    return value.toString();
}

void appendDateTimeText(QString &out, QDate date, QTime time, const QLocale &locale,
                        const DisplayFormatting *formatting)
{
    if (formatting)
        formatting->appendDateText(out, date);
    else
        out += dateText(date, locale, nullptr);
    if (time == QTime(0, 0))
        return;
    out += u' ';
    if (formatting)
        formatting->appendTimeText(out, time);
    else
        out += timeText(time, locale, nullptr);
}

QString displayDateTimeText(QDate date, QTime time, const QLocale &locale)
{
    QString text;
    appendDateTimeText(text, date, time, locale, DisplayFormatting::current().get());
    return text;
}

bool fetchedValueConverts(FieldKind kind, const QVariant &value)
{
    const ValueClass valueClass = valueClassOf(kind);
    const bool otherType = (valueClass == ValueClass::Decimal && value.userType() != qMetaTypeId<Decimal>())
        || (valueClass == ValueClass::Integer && value.typeId() != QMetaType::LongLong);
    return otherType && !value.isNull();
}

QVariant fetchedFieldValue(FieldKind kind, QVariant value)
{
    return fetchedValueConverts(kind, value) ? coerceFieldValue(kind, value) : value;
}

QString storageText(FieldKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (valueClassOf(kind)) {
    case ValueClass::Real:
        return realText(value.toDouble(), QLocale::c());
    case ValueClass::Decimal:
        return value.value<Decimal>().toString();
    case ValueClass::Date:
        return value.toDate().toString(isoDate);
    case ValueClass::Time:
        return isoTime(value.toTime());
    case ValueClass::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        QString text = dateTime.date().toString(isoDate);
        if (dateTime.time() != QTime(0, 0))
            text += u' ' + isoTime(dateTime.time());
        return text;
    }
    default:
        return displayText(kind, value, QLocale::c());
    }
}

int compareFieldValues(FieldKind kind, const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (valueClassOf(kind)) {
    case ValueClass::Text:
        return a.toString().compare(b.toString());
    case ValueClass::Integer:
        return order(a.toLongLong(), b.toLongLong());
    case ValueClass::Real:
        return order(a.toDouble(), b.toDouble());
    case ValueClass::Decimal:
        return order(a.value<Decimal>(), b.value<Decimal>());
    case ValueClass::Boolean:
        return order(a.toBool(), b.toBool());
    case ValueClass::Date:
        return order(a.toDate(), b.toDate());
    case ValueClass::Time:
        return order(a.toTime(), b.toTime());
    case ValueClass::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case ValueClass::Bytes:
        return order(a.toByteArray(), b.toByteArray());
    case ValueClass::Opaque:
        break;
    }
    return a.toString().compare(b.toString());
}
