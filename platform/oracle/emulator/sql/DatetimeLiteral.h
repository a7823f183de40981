#pragma once

#include <QString>

// DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]' literals, as the text the emulator
// stores dates in (fractions of a second are not kept). Raises ORA-01861 for text of another form.
class DatetimeLiteral
{
public:
    // `keyword` is DATE or TIMESTAMP; `value` the literal's text without quotes.
    static QString storedText(const QString &keyword, const QString &value);
    // INTERVAL 'value' leading [TO trailing] as Oracle writes such an interval: "+DD HH:MI:SS.FFFFFF"
    // (day to second) or "+YY-MM" (year to month). `trailing` is empty for a single unit. Raises
    // ORA-01867 for text that does not fit the units.
    static QString intervalText(const QString &value, const QString &leading, const QString &trailing);
};
