#pragma once

#include "platform/oracle/driver/BindValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The fields of a TIMESTAMP value as the client library's datetime descriptors take and give them.
struct TimestampFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    quint32 nanoseconds = 0;
    int offsetMinutes = 0; // east of UTC; used by the zoned forms only
};

// How date-time binds travel.
enum class DateTimeForm {
    Date,        // SQLT_DAT: seconds only, compared with DATE columns without conversion
    Timestamp,   // a TIMESTAMP descriptor: fractions, no zone
    TimestampTz, // a TIMESTAMP WITH TIME ZONE descriptor: fractions and the value's offset
};

namespace OracleTimestamp {

// A DATE bind stays a DATE (so DATE columns keep using their indexes) unless a value carries
// milliseconds or the bind asks for a TIMESTAMP. Values with a zone other than local time travel
// with their offset; out values of a TIMESTAMP bind come back with theirs.
DateTimeForm bindForm(OracleType type, BindDirection direction, const QList<QDateTime> &values);

// The wall-clock fields of `value` in its own zone, and its offset. Throws OracleError for an
// invalid value or a year outside -4712 to 9999.
TimestampFields fromDateTime(const QDateTime &value);

// A local date and time; with `zoned` the fields are read at their offset and converted to local
// time. Nanoseconds below a millisecond are dropped. Throws OracleError for impossible fields.
QDateTime toDateTime(const TimestampFields &fields, bool zoned);

// The offset as the client library's time-zone text: "+05:30", "-03:00".
QByteArray zoneText(int offsetMinutes);

} // namespace OracleTimestamp
