#pragma once

// While TZ is unset, the C library looks at the system zone file again on every local-time
// conversion (a stat per date fetched or shown). Naming that same file once in TZ keeps the zone
// and makes the conversions cheap; a TZ the user set is left as it is.
void pinLocalTimeZone();
