#pragma once

// The value forms of the client library's buffers, written from Oracle's description of its
// external data types and independent of the backend's own converters, so that a fault on either
// side shows.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace StandInValues {

// NUMBER in its internal form: an exponent byte and base-100 digits. `text` is a decimal number as
// QVariant::toString() gives it ("-12.5", "1e+20"). The VARNUM form adds a leading length byte.
QByteArray numberBytes(const QString &text);
QByteArray varnum(const QString &text);
// The same of mantissa * 10^-scale.
QByteArray varnum(qint64 mantissa, int scale);
// The decimal text of an internal NUMBER (no length byte).
QString numberText(const QByteArray &bytes);

// DATE in its seven-byte form: century and year in excess-100, month, day, hour, minute and
// second in excess-1.
QByteArray dateBytes(const QDateTime &value);
QByteArray dateBytes(QDate date, QTime time);
QDateTime dateFromBytes(const char *bytes);
// Of a Julian day and the milliseconds since its midnight.
QByteArray dateBytes(qint64 julianDay, int msecsOfDay);

} // namespace StandInValues
