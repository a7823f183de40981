#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <optional>

// Oracle's DATE in its wire form (SQLT_DAT): century + 100, year of the century + 100, month,
// day, hour + 1, minute + 1, second + 1. Years before Christ are negative, as in QDate.
namespace OracleDate {

constexpr qsizetype Size = 7;

// A local date and time with the same fields. Throws OracleError for bytes that are not a DATE.
QDateTime toDateTime(QByteArrayView bytes);

// The same value as a Julian day and the milliseconds since its midnight, made without a
// QDateTime (no time-zone lookup); nothing for bytes that are not a DATE.
struct JulianStamp
{
    qint64 julianDay = 0;
    int msecsOfDay = 0;
};
std::optional<JulianStamp> toJulianStamp(QByteArrayView bytes);

// The fields of the value (milliseconds are dropped). Throws OracleError for an invalid value or a
// year outside -4712 to 9999.
QByteArray fromDateTime(const QDateTime &value);

} // namespace OracleDate
