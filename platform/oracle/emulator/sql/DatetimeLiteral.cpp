#include "platform/oracle/emulator/sql/DatetimeLiteral.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

QString DatetimeLiteral::storedText(const QString &keyword, const QString &value)
{
    static const QRegularExpression date(QStringLiteral("^\\s*(-?\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    static const QRegularExpression timestamp(
        QStringLiteral("^\\s*(-?\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d*)?)?)?\\s*(?:[+-]\\d{1,2}:\\d{2}|[A-Za-z/_]+)?\\s*$"));
    const QRegularExpressionMatch match = (keyword == u"DATE" ? date : timestamp).match(value);
    if (match.hasMatch()) {
        const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        if (day.isValid() && time.isValid())
            return storedDateText(QDateTime(day, time));
    }
    throw OracleError::fromCode(1861, QStringLiteral("literal does not match format string"));
}

QString DatetimeLiteral::intervalText(const QString &value, const QString &leading, const QString &trailing)
{
    static const QStringList daySecond = {QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
    static const QStringList yearMonth = {QStringLiteral("YEAR"), QStringLiteral("MONTH")};
    const bool days = daySecond.contains(leading);
    const QStringList &units = days ? daySecond : yearMonth;
    const qsizetype first = units.indexOf(leading);
    const qsizetype last = trailing.isEmpty() ? first : units.indexOf(trailing);
    QString text = value.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text.remove(0, 1);
    static const QRegularExpression separators(QStringLiteral("[ :-]"));
    const QStringList fields = text.split(separators);
    const auto invalid = [] { return OracleError::fromCode(1867, QStringLiteral("the interval is invalid")); };
    if (first < 0 || last < first || fields.size() != last - first + 1)
        throw invalid();
    // Whole milliseconds (day to second) or months (year to month), from each field's unit.
    static const qint64 msecs[] = {86400000, 3600000, 60000, 1000};
    qint64 total = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        bool ok = false;
        const qsizetype unit = first + i;
        const bool fraction = days && unit == 3;
        const double number = fraction ? fields.at(i).toDouble(&ok) : double(fields.at(i).toLongLong(&ok));
        if (!ok || number < 0 || number > 1e12 || (!fraction && fields.at(i).contains(u'.')))
            throw invalid();
        total += days ? qint64(std::llround(number * double(msecs[unit]))) : qint64(number) * (unit == 0 ? 12 : 1);
    }
    const QChar sign = negative ? u'-' : u'+';
    if (!days)
        return QStringLiteral("%1%2-%3").arg(sign).arg(total / 12, 2, 10, QLatin1Char('0')).arg(total % 12, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2 %3:%4:%5.%6")
        .arg(sign)
        .arg(total / msecs[0], 2, 10, QLatin1Char('0'))
        .arg(total % msecs[0] / msecs[1], 2, 10, QLatin1Char('0'))
        .arg(total % msecs[1] / msecs[2], 2, 10, QLatin1Char('0'))
        .arg(total % msecs[2] / msecs[3], 2, 10, QLatin1Char('0'))
        .arg((total % msecs[3]) * 1000, 6, 10, QLatin1Char('0'));
}
