#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

// Dates live in the emulator's tables as text "YYYY-MM-DD HH24:MI:SS", which sorts and compares
// like the dates themselves; text of any other form is not taken for a date.
QString storedDateText(const QDateTime &value);
std::optional<QDateTime> parseStoredDate(const QString &text);
// The same read from the table's UTF-8 text into a Julian day and milliseconds of the day, with
// no QDateTime and so no time-zone lookup: the fast path of a fetch.
struct StoredDate
{
    qint64 julianDay;
    int msecsOfDay;
};
std::optional<StoredDate> parseStoredDate(QByteArrayView text);

// TO_CHAR and TO_DATE with an Oracle format model (YYYY, RR, MM, MON, MONTH, DD, DY, DAY, D, DDD,
// HH24, HH12, HH, MI, SS, FF, X, AM/PM, quoted literals and punctuation; FM is accepted and ignored).
QString formatOracleDate(const QDateTime &value, const QString &format);
// Empty when the text does not match the format.
std::optional<QDateTime> parseOracleDate(const QString &text, const QString &format);
// The same, raising Oracle's error for text that does not match (ORA-01861, ORA-01858, ORA-01843,
// ORA-01847, ORA-01830 ...).
QDateTime oracleDate(const QString &text, const QString &format);
// Text taken for a date where Oracle converts implicitly (a DATE argument, a DATE variable): the
// stored form, else the session's NLS_DATE_FORMAT, raising Oracle's error when it is neither.
QDateTime implicitDate(const QString &text, const QString &sessionFormat);

// TO_CHAR of a number with a format model of 9, 0, ".", "D", ",", "G", "$" and a leading "FM".
QString formatOracleNumber(double value, const QString &format);

// The text Oracle shows for a number without a format.
QString oracleNumberText(double value);
