#pragma once

#include <QString>

// Numbers written as text straight onto the end of a string, in ASCII digits without grouping: the
// fast way to turn many values into text (no string, locale or Decimal a value).

// `value` (0 or more) in at least `width` digits, zeros in front.
void appendDigits(QString &out, int value, int width = 1);
void appendInteger(QString &out, qint64 value);
// mantissa * 10^-scale as Decimal::toString writes it: no trailing zeros after the point, "0" for
// zero, "0" in front of a point that would lead.
void appendScaled(QString &out, qint64 mantissa, int scale, QChar decimalPoint = u'.');
