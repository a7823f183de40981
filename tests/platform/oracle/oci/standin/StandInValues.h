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
// The VARNUM form of mantissa * 10^-scale, and of a double's shortest exact digits, written at `out`
// (room for VarnumSize bytes); both return the bytes written.
constexpr int VarnumSize = 22;
int putVarnum(qint64 mantissa, int scale, char *out);
int putVarnum(double value, char *out);
// The decimal text of an internal NUMBER (no length byte).
QString numberText(const QByteArray &bytes);

// DATE in its seven-byte form: century and year in excess-100, month, day, hour, minute and
// second in excess-1.
constexpr int DateSize = 7;
void putDate(const QDateTime &value, char *out);
void putDate(QDate date, QTime time, char *out);
QDateTime dateFromBytes(const char *bytes);

} // namespace StandInValues
