#include "core/text/QuantityTexts.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace {

QString twoDigits(qint64 value) { return QString::number(value).rightJustified(2, u'0'); }

qint64 roundedSeconds(double seconds) { return qint64(std::nearbyint(seconds)); }

struct Clock
{
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

Clock clockOf(qint64 totalSeconds) { return {totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60}; }

// Under a minute the exact value with unitBelowMinute; from a minute on, the clock written by format.
template<class Format>
QString elapsedText(double seconds, const QString &unitBelowMinute, Format format)
{
    if (seconds < 0)
        return {};
    const qint64 whole = roundedSeconds(seconds);
    if (whole < 60)
        // Fixed notation: a time of a few tenths of a millisecond reads "0.0008", not "8e-04".
        return QLocale().toString(seconds, 'f', QLocale::FloatingPointShortest) + unitBelowMinute;
    return format(clockOf(whole));
}

} // namespace

QString GetTimeFromSec(double AValue, quint64 AStartValue)
{
    const qint64 seconds = roundedSeconds(AValue) - qint64(AStartValue);
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

QString GetTimeFromMSec(quint64 AValue)
{
    const Clock clock = clockOf(qint64(AValue / 1000));
    return twoDigits(clock.hours) + u':' + twoDigits(clock.minutes) + u':' + twoDigits(clock.seconds) + u'.'
           + twoDigits(qint64(AValue % 1000 / 10));
}

QString SecondsToStr(double ExecTimeInSec)
{
    return elapsedText(ExecTimeInSec, QStringLiteral(" seconds"), [](const Clock &clock) -> QString {
        const QString hours = clock.hours > 0 ? twoDigits(clock.hours) + u':' : QString();
        return hours + twoDigits(clock.minutes) + u':' + twoDigits(clock.seconds);
    });
}

QString SecondsToStr2(double ExecTimeInSec)
{
    return elapsedText(ExecTimeInSec, QStringLiteral(" s"), [](const Clock &clock) -> QString {
        const QString hours = clock.hours > 0 ? twoDigits(clock.hours) + QStringLiteral(" h ") : QString();
        return hours + twoDigits(clock.minutes) + QStringLiteral(" m ") + twoDigits(clock.seconds) + QStringLiteral(" s");
    });
}

QString BytesToStr(qint64 k)
{
    if (k == 0)
        return QStringLiteral("0");
    static const std::pair<int, char> units[] = {{50, 'P'}, {40, 'T'}, {30, 'G'}, {20, 'M'}, {10, 'K'}};
    for (const auto &[shift, unit] : units) {
        const qint64 size = qint64(1) << shift;
        if (k % size == 0)
            return QString::number(k / size) + QLatin1Char(unit);
    }
    return QString::number(k);
}

QString AddSpaceToStrNumbers(const QString &str)
{
    qsizetype lastDigit = str.size() - 1;
    while (lastDigit >= 0 && !str[lastDigit].isDigit())
        --lastDigit;
    if (lastDigit < 0)
        return str;

    QString number;
    int digitsInGroup = 0;
    for (qsizetype i = lastDigit; i >= 0; --i) {
        const bool digit = str[i].isDigit();
        if (digit && digitsInGroup == 3) {
            number.prepend(u' ');
            digitsInGroup = 0;
        }
        number.prepend(str[i]);
        digitsInGroup = digit ? digitsInGroup + 1 : 0;
    }
    const QString unit = str.mid(lastDigit + 1);
    return unit.isEmpty() ? number : number + u' ' + unit;
}
