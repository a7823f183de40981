#include "platform/oracle/oci/OracleDate.h"

#include "platform/oracle/driver/OracleError.h"

namespace {

constexpr int MinDateYear = -4712;
constexpr int MaxDateYear = 9999;

[[noreturn]] void throwDamagedDate(QByteArrayView bytes)
{
    throw OracleError(0, QStringLiteral("The bytes %1 are not an Oracle DATE.")
                             .arg(QString::fromLatin1(bytes.toByteArray().toHex(' '))));
}

// The date and time the bytes hold; nothing when they are not a DATE.
std::optional<std::pair<QDate, QTime>> fieldsOf(QByteArrayView bytes)
{
    if (bytes.size() != OracleDate::Size)
        return std::nullopt;
    const auto byteAt = [&](qsizetype i) { return int(static_cast<unsigned char>(bytes[i])); };
    const int year = (byteAt(0) - 100) * 100 + (byteAt(1) - 100);
    const QDate date(year, byteAt(2), byteAt(3));
    const QTime time(byteAt(4) - 1, byteAt(5) - 1, byteAt(6) - 1);
    if (year == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair(date, time);
}

} // namespace

QDateTime OracleDate::toDateTime(QByteArrayView bytes)
{
    const auto fields = fieldsOf(bytes);
    if (!fields)
        throwDamagedDate(bytes);
    return QDateTime(fields->first, fields->second);
}

std::optional<OracleDate::JulianStamp> OracleDate::toJulianStamp(QByteArrayView bytes)
{
    const auto fields = fieldsOf(bytes);
    if (!fields)
        return std::nullopt;
    return JulianStamp{fields->first.toJulianDay(), fields->second.msecsSinceStartOfDay()};
}

QByteArray OracleDate::fromDateTime(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (!value.isValid() || date.year() < MinDateYear || date.year() > MaxDateYear)
        throw OracleError(0, QStringLiteral("%1 is not a date Oracle can store.").arg(value.toString(Qt::ISODate)));
    // The year splits into century and year of the century with the same sign.
    const int century = date.year() / 100;
    const int yearOfCentury = date.year() % 100;
    const char bytes[Size] = {char(century + 100),   char(yearOfCentury + 100), char(date.month()),
                              char(date.day()),      char(time.hour() + 1),     char(time.minute() + 1),
                              char(time.second() + 1)};
    return QByteArray(bytes, Size);
}
