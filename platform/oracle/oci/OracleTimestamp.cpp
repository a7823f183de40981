/*
 * Converts between QDateTime and the separate fields of Oracle's datetime descriptors, and chooses
 * the form in which a date-time bind travels. bindForm() looks at the whole list of values and
 * settles on one form for all of them. fromDateTime() and toDateTime() are the two directions of
 * the conversion, and both throw rather than pass on a date that does not exist. Nothing is kept
 * between calls, so the functions may be used in any order.
 */
#include "platform/oracle/oci/OracleTimestamp.h"

#include "platform/oracle/driver/OracleError.h"

#include <algorithm>

namespace {

constexpr int MinYear = -4712;
constexpr int MaxYear = 9999;
constexpr quint32 NanosecondsPerMillisecond = 1000000;

bool hasZone(const QDateTime &value)
{
    // Any value that is not plain local time counts as zoned, UTC included.
    return value.timeSpec() != Qt::LocalTime;
}

} // namespace

namespace OracleTimestamp {

DateTimeForm bindForm(OracleType type, BindDirection direction, const QList<QDateTime> &values)
{
    // The values are not looked at for an out bind; the declared type alone decides.
    if (direction == BindDirection::Out)
        return type == OracleType::Timestamp ? DateTimeForm::TimestampTz : DateTimeForm::Date;
    const auto fraction = [](const QDateTime &value) { return value.isValid() && value.time().msec() != 0; };
    // With an empty list, or with nothing but invalid values, no fraction is found and the bind
    // stays a DATE. A value at 10:15:00.250 forces a timestamp form; 10:15:00.000 does not,
    // whatever its zone.
    if (type != OracleType::Timestamp && std::none_of(values.begin(), values.end(), fraction))
        return DateTimeForm::Date;
    const auto zoned = [](const QDateTime &value) { return value.isValid() && hasZone(value); };
    // One zoned value is enough to move the whole list to the zoned form.
    return std::any_of(values.begin(), values.end(), zoned) ? DateTimeForm::TimestampTz : DateTimeForm::Timestamp;
}

TimestampFields fromDateTime(const QDateTime &value)
{
    if (!value.isValid() || value.date().year() < MinYear || value.date().year() > MaxYear)
        throw OracleError(0, QStringLiteral("%1 is not a timestamp Oracle can store.").arg(value.toString(Qt::ISODateWithMs)));
    const QDate date = value.date();
    const QTime time = value.time();
    // 250 ms becomes 250000000 ns, and an offset of -12600 seconds becomes -210 minutes.
    return {date.year(),   date.month(),  date.day(), time.hour(), time.minute(), time.second(),
            quint32(time.msec()) * NanosecondsPerMillisecond, value.offsetFromUtc() / 60};
}

QDateTime toDateTime(const TimestampFields &fields, bool zoned)
{
    const QDate date(fields.year, fields.month, fields.day);
    const QTime time(fields.hour, fields.minute, fields.second, int(fields.nanoseconds / NanosecondsPerMillisecond));
    // QDate and QTime do the range checks, so 30 February or hour 24 ends here. The limit for
    // nanoseconds is one full second, 1000000000.
    if (fields.year == 0 || !date.isValid() || !time.isValid() || fields.nanoseconds >= 1000 * NanosecondsPerMillisecond)
        throw OracleError(0, QStringLiteral("The client library returned an impossible timestamp (%1-%2-%3 %4:%5:%6.%7).")
                                 .arg(fields.year)
                                 .arg(fields.month)
                                 .arg(fields.day)
                                 .arg(fields.hour)
                                 .arg(fields.minute)
                                 .arg(fields.second)
                                 .arg(fields.nanoseconds));
    if (!zoned)
        return QDateTime(date, time);
    // With an offset of 120 minutes, 12:00 is 10:00 UTC, which is then expressed in local time.
    return QDateTime(date, time, Qt::OffsetFromUTC, fields.offsetMinutes * 60).toLocalTime();
}

QByteArray zoneText(int offsetMinutes)
{
    // The sign is split off first because division and remainder would each carry it: -90 would
    // give -1 and -30 instead of "-01:30".
    const int magnitude = std::abs(offsetMinutes);
    return QStringLiteral("%1%2:%3")
        .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

} // namespace OracleTimestamp
