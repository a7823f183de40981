#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// Dates and times as text under the program's display masks. A mask is case-insensitive and knows
// d dd ddd dddd (day, short/long day name), m mm mmm mmmm (month, short/long month name; right after
// an hour it means minutes), yy yyyy, h hh, n nn (minutes), s ss, z zzz (milliseconds), am/pm and a/p
// (12-hour clock), "/" and ":" (the locale's separators) and literals in single or double quotes.
// Any other character stands for itself.
class DateTimeMask
{
public:
    explicit DateTimeMask(QString mask, QLocale locale = QLocale());

    const QString &mask() const { return m_mask; }
    // The date separator that "/" stands for in the locale.
    static QString dateSeparator(const QLocale &locale = QLocale());

    QString format(const QDateTime &value) const;
    QString format(const QDate &value) const { return format(QDateTime(value, QTime(0, 0))); }
    QString format(const QTime &value) const { return format(QDateTime(QDate(1899, 12, 30), value)); }
    // The text of the date and time written onto the end of `out`: no string of its own.
    void appendTo(QString &out, QDate date, QTime time) const;

    // The text read back under the mask; nullopt when it does not match or names no valid moment.
    // Parts the mask lacks take the values of 30 December 1899, midnight.
    std::optional<QDateTime> parse(const QString &text) const;

private:
    enum class Field { Literal, Day, Day2, DayShortName, DayLongName, Month, Month2, MonthShortName,
                       MonthLongName, Year2, Year4, Hour, Hour2, Minute, Minute2, Second, Second2,
                       Milli, Milli3, AmPm, AP };
    struct Token
    {
        Field field;
        QString literal;  // Literal: the text; AmPm/AP: the mask's own spelling, for its case
    };

    static std::vector<Token> tokenize(const QString &mask, const QLocale &locale);
    bool twelveHour() const;

    QString m_mask;
    QLocale m_locale;
    std::vector<Token> m_tokens;
};
