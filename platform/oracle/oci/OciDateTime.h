#pragma once

#include "platform/oracle/oci/OciSession.h"
#include "platform/oracle/oci/OracleTimestamp.h"

#include <QDateTime>

// The descriptor type and external data type of a TIMESTAMP bind form.
oci::ub4 dateTimeDescriptorType(DateTimeForm form);
oci::ub2 dateTimeDataType(DateTimeForm form);

// Sets a TIMESTAMP (or TIMESTAMP WITH TIME ZONE) descriptor to `value`, fractions included.
void writeDateTime(OciSession &session, oci::OCIDateTime *descriptor, oci::ub4 descriptorType, const QDateTime &value);

// The value of a datetime descriptor of that type as a local date and time, milliseconds
// included; values with a zone are converted to local time.
QDateTime readDateTime(OciSession &session, oci::OCIDateTime *descriptor, oci::ub4 descriptorType);
