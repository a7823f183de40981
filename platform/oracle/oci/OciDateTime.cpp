/*
 * Converts between QDateTime and the library's datetime descriptors, one field at a time by way of
 * TimestampFields. The form selects a descriptor type and a data type that belong together, and
 * the descriptor type then decides on both paths whether a zone offset takes part.
 */
#include "platform/oracle/oci/OciDateTime.h"

using namespace oci;

ub4 dateTimeDescriptorType(DateTimeForm form)
{
    return form == DateTimeForm::TimestampTz ? OCI_DTYPE_TIMESTAMP_TZ : OCI_DTYPE_TIMESTAMP;
}

ub2 dateTimeDataType(DateTimeForm form)
{
    return form == DateTimeForm::TimestampTz ? SQLT_TIMESTAMP_TZ : SQLT_TIMESTAMP;
}

// The session handle, not the environment: the library then reads and writes values in the
// session's time zone, which TIMESTAMP WITH LOCAL TIME ZONE needs.
void writeDateTime(OciSession &session, OCIDateTime *descriptor, ub4 descriptorType, const QDateTime &value)
{
    const TimestampFields f = OracleTimestamp::fromDateTime(value);
    // A plain TIMESTAMP has no zone, so it gets an empty zone text.
    const QByteArray zone = descriptorType == OCI_DTYPE_TIMESTAMP ? QByteArray() : OracleTimestamp::zoneText(f.offsetMinutes);
    session.check(session.api().OCIDateTimeConstruct(session.user.get(), session.err(), descriptor, sb2(f.year),
                                                     ub1(f.month), ub1(f.day), ub1(f.hour), ub1(f.minute),
                                                     ub1(f.second), ub4(f.nanoseconds),
                                                     reinterpret_cast<const OraText *>(zone.constData()),
                                                     size_t(zone.size())));
}

QDateTime readDateTime(OciSession &session, OCIDateTime *descriptor, ub4 descriptorType)
{
    void *handle = session.user.get();
    sb2 year = 0;
    ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ub4 fraction = 0;
    session.check(session.api().OCIDateTimeGetDate(handle, session.err(), descriptor, &year, &month, &day));
    session.check(session.api().OCIDateTimeGetTime(handle, session.err(), descriptor, &hour, &minute, &second, &fraction));
    TimestampFields fields{year, month, day, hour, minute, second, fraction, 0};
    // Everything but a plain TIMESTAMP counts as zoned, so TIMESTAMP WITH LOCAL TIME ZONE takes
    // this path too.
    const bool zoned = descriptorType != OCI_DTYPE_TIMESTAMP;
    if (zoned) {
        sb1 offsetHours = 0, offsetMinutes = 0;
        session.check(session.api().OCIDateTimeGetTimeZoneOffset(handle, session.err(), descriptor, &offsetHours,
                                                                 &offsetMinutes));
        // +05:30 gives 5 * 60 + 30 = 330. West of UTC both parts are negative: -3 and -30 give
        // -210.
        fields.offsetMinutes = offsetHours * 60 + offsetMinutes;
    }
    return OracleTimestamp::toDateTime(fields, zoned);
}
