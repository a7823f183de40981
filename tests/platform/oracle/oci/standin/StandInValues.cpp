#include "StandInValues.h"

#include "platform/oracle/driver/OracleError.h"

#include <QTimeZone>

namespace StandInValues {

namespace {

constexpr int MaxMantissaBytes = 20;

struct DecimalDigits
{
    bool negative = false;
    QByteArray digits; // significant digits, no leading or trailing zeros
    int exponent = 0;  // value = 0.digits * 10^exponent
};

DecimalDigits parse(const QString &text)
{
    DecimalDigits result;
    QString mantissa = text.trimmed();
    int exponent = 0;
    if (const auto e = mantissa.indexOf(u'e', 0, Qt::CaseInsensitive); e >= 0) {
        exponent = mantissa.mid(e + 1).toInt();
        mantissa.truncate(e);
    }
    if (mantissa.startsWith(u'-') || mantissa.startsWith(u'+')) {
        result.negative = mantissa.startsWith(u'-');
        mantissa.remove(0, 1);
    }
    const auto point = mantissa.indexOf(u'.');
    const int integerDigits = int(point < 0 ? mantissa.size() : point);
    mantissa.remove(u'.');
    QByteArray digits = mantissa.toLatin1();
    int leading = 0;
    while (leading < digits.size() && digits[leading] == '0')
        ++leading;
    digits.remove(0, leading);
    while (!digits.isEmpty() && digits.back() == '0')
        digits.chop(1);
    result.digits = digits;
    result.exponent = integerDigits - leading + exponent;
    return result;
}

QByteArray numberBytes(DecimalDigits number)
{
    if (number.digits.isEmpty())
        return QByteArray(1, char(0x80));
    // Base-100 digits start at an even decimal position.
    if (number.exponent % 2 != 0) {
        number.digits.prepend('0');
        ++number.exponent;
    }
    if (number.digits.size() % 2 != 0)
        number.digits.append('0');
    number.digits.truncate(MaxMantissaBytes * 2);
    const int base100Exponent = number.exponent / 2 - 1;
    // NUMBER holds magnitudes from 1e-130 to below 1e126.
    if (base100Exponent > 62)
        throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"));
    if (base100Exponent < -65)
        return QByteArray(1, char(0x80));
    QByteArray bytes;
    bytes.append(char(number.negative ? 62 - base100Exponent : 193 + base100Exponent));
    for (qsizetype i = 0; i < number.digits.size(); i += 2) {
        const int digit = (number.digits[i] - '0') * 10 + (number.digits[i + 1] - '0');
        bytes.append(char(number.negative ? 101 - digit : digit + 1));
    }
    while (bytes.size() > 1 && bytes.back() == char(number.negative ? 101 : 1))
        bytes.chop(1);
    if (number.negative && bytes.size() <= MaxMantissaBytes)
        bytes.append(char(102));
    return bytes;
}

} // namespace

QByteArray numberBytes(const QString &text)
{
    return numberBytes(parse(text));
}

QByteArray varnum(const QString &text)
{
    const QByteArray bytes = numberBytes(text);
    return char(bytes.size()) + bytes;
}

QByteArray varnum(qint64 mantissa, int scale)
{
    DecimalDigits number;
    number.negative = mantissa < 0;
    QByteArray digits = QByteArray::number(mantissa < 0 ? -quint64(mantissa) : quint64(mantissa));
    number.exponent = int(digits.size()) - scale;
    while (digits.startsWith('0')) {
        digits.remove(0, 1);
        --number.exponent;
    }
    while (!digits.isEmpty() && digits.back() == '0')
        digits.chop(1);
    number.digits = digits;
    const QByteArray bytes = numberBytes(number);
    return char(bytes.size()) + bytes;
}

QString numberText(const QByteArray &bytes)
{
    if (bytes.isEmpty() || (bytes.size() == 1 && quint8(bytes[0]) == 0x80))
        return QStringLiteral("0");
    const auto head = quint8(bytes[0]);
    const bool negative = (head & 0x80) == 0;
    const int base100Exponent = negative ? 62 - head : head - 193;
    QString digits;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes[i]);
        if (negative && byte == 102)
            break;
        const int digit = negative ? 101 - byte : byte - 1;
        digits += QString::number(digit).rightJustified(2, u'0');
    }
    // digits = d1d2... with the decimal point after (base100Exponent + 1) pairs.
    const int pointAt = (base100Exponent + 1) * 2;
    QString integer, fraction;
    if (pointAt <= 0) {
        integer = QStringLiteral("0");
        fraction = QString(-pointAt, u'0') + digits;
    } else if (pointAt >= digits.size()) {
        integer = digits + QString(pointAt - digits.size(), u'0');
    } else {
        integer = digits.left(pointAt);
        fraction = digits.mid(pointAt);
    }
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + integer + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

QByteArray dateBytes(const QDateTime &value)
{
    return dateBytes(value.date(), value.time());
}

QByteArray dateBytes(QDate date, QTime time)
{
    const int year = date.year();
    const char bytes[7] = {char(year / 100 + 100), char(year % 100 + 100), char(date.month()), char(date.day()),
                           char(time.hour() + 1),  char(time.minute() + 1), char(time.second() + 1)};
    return QByteArray(bytes, 7);
}

QByteArray dateBytes(qint64 julianDay, int msecsOfDay)
{
    return dateBytes(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecsOfDay));
}

QDateTime dateFromBytes(const char *bytes)
{
    const auto b = [bytes](int i) { return int(quint8(bytes[i])); };
    const int year = (b(0) - 100) * 100 + (b(1) - 100);
    return QDateTime(QDate(year, b(2), b(3)), QTime(b(4) - 1, b(5) - 1, b(6) - 1));
}

} // namespace StandInValues
