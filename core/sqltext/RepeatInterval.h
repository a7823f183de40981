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
