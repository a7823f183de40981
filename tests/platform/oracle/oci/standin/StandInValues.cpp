/*
 * Converts decimal text, scaled integers and doubles to NUMBER bytes, NUMBER bytes back to text,
 * and date-times to and from the seven-byte DATE. The number inputs meet in Pairs, a normalized
 * base-100 mantissa with its exponent: text arrives there through parse and the digit-string
 * pairsOf, integers and doubles through the pairsOf for a magnitude and scale. From Pairs on,
 * encode alone decides the bytes, and the VARNUM forms put a length byte in front. numberText
 * undoes the encoding without using Pairs. No state is kept between calls.
 */
#include "StandInValues.h"

#include "platform/oracle/driver/OracleError.h"

#include <QTimeZone>
#include <charconv>
#include <cstring>

namespace StandInValues {

namespace {

constexpr int MaxMantissaBytes = 20;
// An exponent byte, 20 base-100 digits and the closing byte of a negative number.
constexpr int NumberBytes = MaxMantissaBytes + 2;

// "-12.50" is held as negative, digits "125" and exponent 2, since 0.125 * 10^2 is 12.5. Zero has
// empty digits, and its exponent then means nothing.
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
    // Each leading zero dropped moves the first significant digit one place right: "0.05" has one
    // integer digit and loses two zeros, so its exponent is -1. "1e+20" gives 1 - 0 + 20 = 21.
    result.exponent = integerDigits - leading + exponent;
    return result;
}

// Base-100 digits, most significant first, of the value
// sum(pairs[i] * 100^(exponent - i)); the last is not 0.
struct Pairs
{
    quint8 digits[MaxMantissaBytes] = {};
    int count = 0;
    int exponent = 0;
};

// The NUMBER bytes of +-pairs at `out` (room for NumberBytes); returns their count.
int encode(bool negative, const Pairs &pairs, char *out)
{
    // NUMBER holds magnitudes from 1e-130 to below 1e126.
    if (pairs.count > 0 && pairs.exponent > 62)
        throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"));
    // Zero and magnitudes below 100^-65 share the one-byte form, which carries no sign.
    if (pairs.count == 0 || pairs.exponent < -65) {
        out[0] = char(0x80);
        return 1;
    }
    int length = 0;
    // The top bit tells the sign: over the exponents -65 to 62 this gives 128 to 255 for positive
    // numbers and 127 to 0 for negative ones. 12.5 becomes 193, 13, 51; -12.5 becomes 62, 89, 51,
    // 102.
    out[length++] = char(negative ? 62 - pairs.exponent : 193 + pairs.exponent);
    for (int i = 0; i < pairs.count; ++i)
        out[length++] = char(negative ? 101 - pairs.digits[i] : pairs.digits[i] + 1);
    // With all 20 digit bytes used, the closing byte is left out, so a number takes at most 21
    // bytes and its VARNUM form 22. Negative digit bytes run from 2 to 101, so 102 cannot be taken
    // for a digit.
    if (negative && length <= MaxMantissaBytes)
        out[length++] = char(102);
    return length;
}

// Of 0.digits * 10^exponent, digits without leading or trailing zeros; beyond 20 pairs they are cut.
Pairs pairsOf(QByteArrayView digits, int exponent)
{
    Pairs pairs;
    if (digits.isEmpty())
        return pairs;
    // Base-100 digits start at an even decimal position.
    const int lead = exponent % 2 != 0 ? 1 : 0;
    // An odd exponent puts a zero in front of the digits: 0.05 is "5" with exponent -1, which
    // becomes the pair 05 at 100^-1.
    pairs.exponent = (exponent + lead) / 2 - 1;
    const auto digitAt = [&](qsizetype at) {
        at -= lead;
        return at >= 0 && at < digits.size() ? digits[at] - '0' : 0;
    };
    const qsizetype decimals = std::min<qsizetype>(lead + digits.size(), MaxMantissaBytes * 2);
    for (qsizetype at = 0; at < decimals; at += 2)
        pairs.digits[pairs.count++] = quint8(digitAt(at) * 10 + digitAt(at + 1));
    // Cutting at 40 decimals can leave pairs of 00 at the end, which Pairs does not allow.
    while (pairs.count > 0 && pairs.digits[pairs.count - 1] == 0)
        --pairs.count;
    return pairs;
}

// Of magnitude * 10^-scale, by base-100 arithmetic.
Pairs pairsOf(quint64 magnitude, int scale)
{
    Pairs pairs;
    // Zero has to leave here, as the loop below would divide it by ten forever.
    if (magnitude == 0)
        return pairs;
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        --scale;
    }
    // A quint64 has at most 20 decimal digits, so at most 11 pairs are filled, even when an odd
    // scale splits off the last digit.
    quint8 reversed[MaxMantissaBytes];
    int count = 0;
    // Base-100 digits start at an even decimal position: an odd scale makes the last digit a pair d0.
    if (scale % 2 != 0) {
        reversed[count++] = quint8(magnitude % 10 * 10);
        magnitude /= 10;
        ++scale;
    }
    for (; magnitude != 0; magnitude /= 100)
        reversed[count++] = quint8(magnitude % 100);
    pairs.count = count;
    // The scale is even by now, so the halving is exact. 125 with scale 1 gives the pairs 12 and
    // 50, scale 2 and exponent 2 - 1 - 1 = 0, which is 12.5.
    pairs.exponent = count - 1 - scale / 2;
    for (int i = 0; i < count; ++i)
        pairs.digits[i] = reversed[count - 1 - i];
    return pairs;
}

int putVarnumOf(bool negative, const Pairs &pairs, char *out)
{
    const int length = encode(negative, pairs, out + 1);
    out[0] = char(length);
    return length + 1;
}

} // namespace

QByteArray numberBytes(const QString &text)
{
    const DecimalDigits number = parse(text);
    char bytes[NumberBytes];
    return QByteArray(bytes, encode(number.negative, pairsOf(number.digits, number.exponent), bytes));
}

QByteArray varnum(const QString &text)
{
    const QByteArray bytes = numberBytes(text);
    return char(bytes.size()) + bytes;
}

int putVarnum(qint64 mantissa, int scale, char *out)
{
    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    const quint64 magnitude = mantissa < 0 ? quint64(0) - quint64(mantissa) : quint64(mantissa);
    return putVarnumOf(mantissa < 0, pairsOf(magnitude, scale), out);
}

int putVarnum(double value, char *out)
{
    // The shortest digits that read back as the same double (at most 17), in the form d.ddde+x.
    char text[40];
    const char *end = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific).ptr;
    const char *at = text;
    const bool negative = *at == '-';
    at += negative;
    quint64 magnitude = 0;
    int fractionDigits = 0;
    for (bool fraction = false; at != end && *at != 'e'; ++at) {
        if (*at == '.') {
            fraction = true;
            continue;
        }
        magnitude = magnitude * 10 + quint64(*at - '0');
        fractionDigits += fraction;
    }
    int exponent = 0;
    // from_chars takes a minus sign but no plus, so a plus is stepped over. 12.5 reads as
    // 1.25e+01: magnitude 125, two fraction digits, exponent 1, hence scale 1.
    if (at != end)
        std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
    return putVarnumOf(negative, pairsOf(magnitude, fractionDigits - exponent), out);
}

QString numberText(const QByteArray &bytes)
{
    // The size counts too: a positive number with exponent -65 also starts with 0x80 but has digit
    // bytes after it.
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

void putDate(const QDateTime &value, char *out)
{
    putDate(value.date(), value.time(), out);
}

void putDate(QDate date, QTime time, char *out)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // one calendar reckoning for all three
    // 2024 gives 120 and 124, and midnight gives 1, 1, 1. Milliseconds are dropped.
    const char bytes[DateSize] = {char(year / 100 + 100), char(year % 100 + 100), char(month), char(day),
                                  char(time.hour() + 1),  char(time.minute() + 1), char(time.second() + 1)};
    std::memcpy(out, bytes, DateSize);
}

QDateTime dateFromBytes(const char *bytes)
{
    // Read as unsigned, since a century byte such as 199 for the year 9999 would be negative in a
    // signed char.
    const auto b = [bytes](int i) { return int(quint8(bytes[i])); };
    const int year = (b(0) - 100) * 100 + (b(1) - 100);
    return QDateTime(QDate(year, b(2), b(3)), QTime(b(4) - 1, b(5) - 1, b(6) - 1));
}

} // namespace StandInValues
