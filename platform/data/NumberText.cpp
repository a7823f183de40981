#include "platform/data/NumberText.h"

namespace {

// Through the unsigned magnitude so that the smallest qint64 converts too.
quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

int digitCount(quint64 magnitude)
{
    int count = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++count;
    }
    return count;
}

// `length` more chars at the end of `out`, to be written in place.
QChar *grow(QString &out, qsizetype length)
{
    const qsizetype at = out.size();
    out.resize(at + length);
    return out.data() + at;
}

// The last `count` digits of `magnitude` (zeros where it runs out) into the chars before `end`;
// returns what is left of it.
quint64 putDigits(QChar *end, quint64 magnitude, int count)
{
    while (count-- > 0) {
        *--end = QChar(char16_t(u'0' + magnitude % 10));
        magnitude /= 10;
    }
    return magnitude;
}

} // namespace

void appendDigits(QString &out, int value, int width)
{
    const int count = std::max(digitCount(quint64(value)), width);
    putDigits(grow(out, count) + count, quint64(value), count);
}

void appendInteger(QString &out, qint64 value)
{
    const quint64 magnitude = magnitudeOf(value);
    const int sign = value < 0 ? 1 : 0;
    const int count = digitCount(magnitude);
    QChar *at = grow(out, sign + count);
    if (sign)
        *at = u'-';
    putDigits(at + sign + count, magnitude, count);
}

void appendScaled(QString &out, qint64 mantissa, int scale, QChar decimalPoint)
{
    quint64 magnitude = magnitudeOf(mantissa);
    // Trailing zeros of the fraction go.
    while (magnitude != 0 && scale > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --scale;
    }
    if (magnitude == 0) {
        out += u'0';
        return;
    }
    const int count = digitCount(magnitude);
    const int sign = mantissa < 0 ? 1 : 0;
    if (scale <= 0) {
        // The digits, then the zeros a negative scale stands for.
        QChar *at = grow(out, sign + count - scale);
        if (sign)
            *at = u'-';
        QChar *end = at + sign + count - scale;
        for (int zero = 0; zero < -scale; ++zero)
            *--end = u'0';
        putDigits(end, magnitude, count);
        return;
    }
    // A "0" before a point that would lead.
    const int integerDigits = std::max(count - scale, 1);
    QChar *at = grow(out, sign + integerDigits + 1 + scale);
    if (sign)
        *at = u'-';
    QChar *point = at + sign + integerDigits;
    *point = decimalPoint;
    putDigits(point, putDigits(point + 1 + scale, magnitude, scale), integerDigits);
}
