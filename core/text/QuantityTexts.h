#pragma once

#include <QString>

// Elapsed times and sizes as text. Seconds come with four decimals; whole seconds round half to even.

// "mm:ss" of the rounded seconds less AStartValue; minutes may have more than two digits.
QString GetTimeFromSec(double AValue, quint64 AStartValue);

// "hh:mm:ss.cc" (hundredths); hours may have more than two digits.
QString GetTimeFromMSec(quint64 AValue);

// "01:02:05", "02:05", or under a minute "12.5 seconds" in the locale's number format; empty when negative.
QString SecondsToStr(double ExecTimeInSec);

// "01 h 02 m 05 s", "02 m 05 s", or under a minute "12.5 s"; empty when negative.
QString SecondsToStr2(double ExecTimeInSec);

// The size in the largest binary unit that divides it exactly: "64K", "1M", "1536K", "1000".
QString BytesToStr(qint64 k);

// Digit groups and unit set apart by blanks: "1234567" gives "1 234 567", "1536K" gives "1 536 K".
QString AddSpaceToStrNumbers(const QString &str);
