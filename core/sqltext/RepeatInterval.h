#pragma once

#include <QString>

// The clauses of a DBMS_SCHEDULER repeat interval, one field each, as the scheduler editors keep them.
struct RepeatIntervalFields
{
    QString Frequency;
    QString Interval;
    QString ByMonth;
    QString ByWeekNumber;
    QString ByYearDay;
    QString ByMonthDay;
    QString ByWeekDay;
    QString ByHour;
    QString ByMinute;
    QString BySecond;

    friend bool operator==(const RepeatIntervalFields &, const RepeatIntervalFields &) = default;
};

// "Freq=DAILY;Interval=1;ByHour=8" from the non-empty fields.
QString GetRepeatIntervalString(const RepeatIntervalFields &fields);

// Splits a repeat interval into the fields: blanks removed, clauses split at ";", keys without regard to case,
// lists written with ", ". Unknown clauses are ignored, fields the text does not name are kept, and an empty
// text changes nothing.
void ParseRepeatIntervalString(const QString &REPEAT_INTERVAL, RepeatIntervalFields &fields);

// The clauses of a repeat interval beyond the ten fields (BYSETPOS, BYDATE, INCLUDE, OFFSET ...), each
// as written with its blanks trimmed, joined by ";"; empty when there are none.
QString RepeatIntervalOtherClauses(const QString &REPEAT_INTERVAL);

// The repeat interval to write for the edited fields: the stored text itself while its ten fields are
// unchanged, else the fields' text followed by the stored text's other clauses.
QString RepeatIntervalToWrite(const QString &stored, const RepeatIntervalFields &edited);
