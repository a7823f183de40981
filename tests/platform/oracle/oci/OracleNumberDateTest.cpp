/*
 * Pins the byte forms of Oracle's NUMBER and DATE to fixed hex, so reading and writing are each
 * measured against a known form and not only against each other. Further cases cover text that is
 * tidied or rounded on the way in, input that must raise OracleError, and the shortcuts for fetch
 * buffers, which give an empty result instead of throwing when a value does not fit.
 */
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/oci/OracleDate.h"
#include "platform/oracle/oci/OracleNumber.h"

#include <gtest/gtest.h>

namespace {

QString repeated(const char *part, int times) { return QString::fromLatin1(part).repeated(times); }

TEST(OracleNumber, ByteFormsConvertBothWays)
{
    // A positive number is an exponent byte, 0xc1 for the units, then base-100 digits stored plus
    // 1: c20218 holds 2 - 1 = 1 hundred and 0x18 - 1 = 23, so 123. A negative one stores 101 minus
    // each digit: 3e6466 is 101 - 100 = 1, closed by 0x66.
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"80", "0"},
        {"c102", "1"},
        {"3e6466", "-1"},
        {"c202", "100"},
        {"c20218", "123"},
        {"c00b", "0.1"},
        {"c002", "0.01"},
        {"bf0b", "0.001"},
        {"c10d33", "12.5"},
        {"3e593366", "-12.5"},
        {"c5030506", "204050000"},
        // The largest and smallest exponents.
        {"ff0b", "1" + repeated("0", 125)},
        {"005b66", "-1" + repeated("0", 125)},
        {"8002", "0." + repeated("0", 129) + "1"},
        // 40 significant digits fill all twenty base-100 digits; a negative one then has no closing 102.
        {"d4" + repeated("0d23394f5b", 4).toLatin1(), repeated("1234567890", 4)},
        {"2b" + repeated("59432d170b", 4).toLatin1(), "-" + repeated("1234567890", 4)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OracleNumber::toText(QByteArray::fromHex(c.bytes)), c.text) << c.bytes.constData();
        EXPECT_EQ(OracleNumber::fromText(c.text).toHex(), c.bytes) << qPrintable(c.text);
    }
}

TEST(OracleNumber, TextIsNormalisedAndRoundedToFortyDigits)
{
    // With 41 nines the carry runs through all forty kept digits and gives 1 with 41 zeros. In the
    // last case the 41st digit is a 5 and lifts the 40th from 4 to 5. 1e-131 is too small to store
    // and becomes 0 without an error.
    const struct
    {
        QString text;
        QString stored;
    } cases[] = {
        {"  +007.50 ", "7.5"},
        {"-0.000", "0"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.5E-3", "0.0015"},
        {"-2e+3", "-2000"},
        {"1e-131", "0"},
        {repeated("9", 41), "1" + repeated("0", 41)},
        {repeated("9", 40) + ".5", "1" + repeated("0", 40)},
        {"0." + repeated("1234567890", 3) + "12345678945", "0." + repeated("1234567890", 3) + "1234567895"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OracleNumber::toText(OracleNumber::fromText(c.text)), c.stored) << qPrintable(c.text);
}

TEST(OracleNumber, DamagedBytesAndBadTextAreErrors)
{
    for (const char *bytes : {"", "c1", "c165", "3e0166", "c10202020202020202020202020202020202020202020202"})
        EXPECT_THROW(OracleNumber::toText(QByteArray::fromHex(bytes)), OracleError) << bytes;
    for (const char *text : {"", "-", ".", "1,5", "1e", "abc", "1e126", "12 3"})
        EXPECT_THROW(OracleNumber::fromText(QString::fromLatin1(text)), OracleError) << text;
}

TEST(OracleNumber, FetchBuffersReadAsScaledIntegersWhereTheyFit)
{
    struct Case
    {
        const char *text;
        std::optional<OracleNumber::Scaled> scaled;
    };
    // Trailing zeros are dropped only behind the decimal point: 12.5 is stored as the base-100
    // digits 12 and 50 but reads as 125 with scale 1, while 1200 keeps its zeros and scale 0.
    const Case cases[] = {
        {"0", OracleNumber::Scaled{0, 0}},
        {"12.5", OracleNumber::Scaled{125, 1}},
        {"-12.5", OracleNumber::Scaled{-125, 1}},
        {"1200", OracleNumber::Scaled{1200, 0}},
        {"0.001", OracleNumber::Scaled{1, 3}},
        {"-999999999999999999", OracleNumber::Scaled{-999999999999999999, 0}},
        {"1e20", std::nullopt},                      // beyond 64 bits
        {"0.1234567890123456789", std::nullopt},     // 19 digits
        {"1e-30", std::nullopt},                     // a scale no field takes
    };
    for (const Case &c : cases) {
        const auto scaled = OracleNumber::varToScaled(OracleNumber::textToVar(QString::fromLatin1(c.text)));
        ASSERT_EQ(scaled.has_value(), c.scaled.has_value()) << c.text;
        if (scaled) {
            EXPECT_EQ(scaled->mantissa, c.scaled->mantissa) << c.text;
            EXPECT_EQ(scaled->scale, c.scaled->scale) << c.text;
        }
    }
}

TEST(OracleDate, ByteFormsConvertBothWays)
{
    // Century and year are stored plus 100, the time parts plus 1: 78 7d gives 20 and 25, and 18
    // 3c 3c gives 23:59:59. For years BC both bytes lie below 100, so 35 58 is -47 and -12, the
    // year -4712.
    const struct
    {
        QByteArray bytes;
        QDateTime value;
    } cases[] = {
        {"787d0c1f183c3c", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))},
        {"77640101010101", QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0))},
        {"7878021d010101", QDateTime(QDate(2020, 2, 29), QTime(0, 0, 0))},
        {"64650101010101", QDateTime(QDate(1, 1, 1), QTime(0, 0, 0))},
        {"35580101010101", QDateTime(QDate(-4712, 1, 1), QTime(0, 0, 0))},
        {"c7c70c1f183c3c", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OracleDate::toDateTime(QByteArray::fromHex(c.bytes)), c.value) << c.bytes.constData();
        EXPECT_EQ(OracleDate::fromDateTime(c.value).toHex(), c.bytes) << c.bytes.constData();
    }
    // DATE holds whole seconds, so the 999 ms are cut, not rounded: second 9 is stored as 0a.
    EXPECT_EQ(OracleDate::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 999))).toHex(), "787c050608090a");
}

TEST(OracleDate, FetchBuffersReadAsJulianStamps)
{
    const QDateTime value(QDate(1969, 7, 20), QTime(20, 17, 40));
    const auto stamp = OracleDate::toJulianStamp(OracleDate::fromDateTime(value));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->julianDay, value.date().toJulianDay());
    EXPECT_EQ(stamp->msecsOfDay, value.time().msecsSinceStartOfDay());
    // The same bytes make toDateTime throw; here they give an empty result.
    EXPECT_FALSE(OracleDate::toJulianStamp(QByteArray("\x64\x64\x01\x01\x01\x01\x01", 7))) << "year 0";
}

TEST(OracleDate, DamagedBytesAndUnstorableValuesAreErrors)
{
    // In order: no bytes, six instead of seven, month 13, 30 February, hour byte 0x19 for 24
    // o'clock, and year 0.
    for (const char *bytes : {"", "787d0c1f183c", "787d0d01010101", "787d021e010101", "787d0101190101", "64640101010101"})
        EXPECT_THROW(OracleDate::toDateTime(QByteArray::fromHex(bytes)), OracleError) << bytes;
    EXPECT_THROW(OracleDate::fromDateTime(QDateTime()), OracleError);
    EXPECT_THROW(OracleDate::fromDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))), OracleError);
}

} // namespace
