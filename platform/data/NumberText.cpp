#include "platform/data/NumberText.h"

namespace {

// The digits of `magnitude`, least significant first; returns how many.
int reversedDigits(quint64 magnitude, char16_t (&digits)[20])
{
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    return count;
}

// Through the unsigned magnitude so that the smallest qint64 converts too.
quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

} // namespace

void appendDigits(QString &out, int value, int width)
{
    char16_t digits[20];
    int count = reversedDigits(quint64(value), digits);
    for (int pad = count; pad < width; ++pad)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}

void appendInteger(QString &out, qint64 value)
{
    if (value < 0)
        out += u'-';
    char16_t digits[20];
    int count = reversedDigits(magnitudeOf(value), digits);
    while (count > 0)
        out += QChar(digits[--count]);
}

void appendScaled(QString &out, qint64 mantissa, int scale, QChar decimalPoint)
{
    if (mantissa == 0) {
        out += u'0';
        return;
    }
    if (mantissa < 0)
        out += u'-';
    quint64 magnitude = magnitudeOf(mantissa);
    // Trailing zeros of the fraction go.
    while (scale > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --scale;
    }
    char16_t digits[20];
    int count = reversedDigits(magnitude, digits);
    if (scale <= 0) {
        while (count > 0)
            out += QChar(digits[--count]);
        for (int zero = 0; zero < -scale; ++zero)
            out += u'0';
        return;
    }
    if (count <= scale) {
        out += u'0';
    } else {
        while (count > scale)
            out += QChar(digits[--count]);
    }
    out += decimalPoint;
    for (int zero = count; zero < scale; ++zero)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}
