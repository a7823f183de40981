#include "platform/oracle/emulator/sql/DatetimeLiteral.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <QDateTime>
#include <QRegularExpression>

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
