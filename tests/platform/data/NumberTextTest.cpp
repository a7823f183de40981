/*
 * Checks the number-to-text appenders against other ways of getting the same text. Scaled numbers
 * are compared with Decimal's own output for both decimal points, integers with QString::number,
 * and zero-padded digits with a fixed string.
 */
#include "platform/data/Decimal.h"
#include "platform/data/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberText, ScaledNumbersReadAsTheirDecimalText)
{
    const qint64 mantissas[] = {0, 1, -1, 5, 10, -10, 1250, -1250, 100000, 123456789, -987654321000,
                                999999999999999999, std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min()};
    const int scales[] = {0, 1, 2, 3, 5, 9, 18, 19, 25, -1, -3};
    for (const qint64 mantissa : mantissas)
        for (const int scale : scales)
            for (const QChar point : {QChar(u'.'), QChar(u',')}) {
                // The text starts with a letter, so an append that replaced what was there would
                // show.
                QString text = QStringLiteral("x");
                appendScaled(text, mantissa, scale, point);
                EXPECT_EQ(text.toStdString(), QString(u'x' + Decimal::fromScaled(mantissa, scale).toString(point)).toStdString())
                    << mantissa << " scale " << scale;
            }
}

TEST(NumberText, IntegersAndPaddedDigits)
{
    for (const qint64 value : {qint64(0), qint64(7), qint64(-7), qint64(1000003), std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min()}) {
        QString text;
        appendInteger(text, value);
        EXPECT_EQ(text, QString::number(value));
    }
    // The width is a minimum and the pieces join up: 05, then 123 uncut, then 0007, then a plain
    // 0.
    QString digits;
    appendDigits(digits, 5, 2);
    appendDigits(digits, 123, 2);
    appendDigits(digits, 7, 4);
    appendDigits(digits, 0);
    EXPECT_EQ(digits, QStringLiteral("0512300070"));
}

} // namespace
