#include "platform/data/Decimal.h"

#include <gtest/gtest.h>

TEST(Decimal, ParsesAndPrintsExactly)
{
    const struct
    {
        const char16_t *text;
        const char16_t *canonical;
    } cases[] = {
        {u"0", u"0"},
        {u"-0.000", u"0"},
        {u"007.500", u"7.5"},
        {u"0.05", u"0.05"},
        {u"5E-2", u"0.05"},
        {u"-1.25e3", u"-1250"},
        {u" 12345678901234567890.123456789012345 ", u"12345678901234567890.123456789012345"},
        {u"+.5", u"0.5"},
    };
    for (const auto &c : cases) {
        const auto value = Decimal::parse(QStringView(c.text));
        ASSERT_TRUE(value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(value->toString(), QString::fromUtf16(c.canonical));
    }
    EXPECT_EQ(Decimal::parse(u"1.5")->toString(u','), "1,5");
    EXPECT_EQ(Decimal::parse(u"1,5", u',')->toString(), "1.5");
    EXPECT_EQ(Decimal::fromInt64(std::numeric_limits<qint64>::min()).toString(), "-9223372036854775808");
}

TEST(Decimal, RejectsWhatIsNotANumber)
{
    for (const char16_t *text : {u"", u"-", u".", u"1.2.3", u"12a", u"1e", u"1,5", u"1 000"})
        EXPECT_FALSE(Decimal::parse(QStringView(text))) << QString::fromUtf16(text).toStdString();
}

TEST(Decimal, OrdersLikeTheNumbers)
{
    const char16_t *ascending[] = {u"-100", u"-99.99", u"-0.5", u"-0.05", u"0", u"0.000001", u"0.05", u"0.5",
                                   u"0.51", u"1", u"9.999", u"10", u"12345678901234567890.1"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const Decimal a = *Decimal::parse(QStringView(ascending[i]));
        const Decimal b = *Decimal::parse(QStringView(ascending[i + 1]));
        EXPECT_TRUE(a < b) << a.toString().toStdString() << " < " << b.toString().toStdString();
        EXPECT_TRUE(b > a);
    }
    EXPECT_EQ(*Decimal::parse(u"1.50"), *Decimal::parse(u"15e-1"));
}

TEST(Decimal, ScaledFormRoundTripsUpToEighteenDigits)
{
    const struct
    {
        qint64 mantissa;
        int scale;
        const char *text;
    } cases[] = {
        {12345, 2, "123.45"},
        {-5, 3, "-0.005"},
        {1200, 2, "12"},
        {7, -3, "7000"},
        {999'999'999'999'999'999, 4, "99999999999999.9999"},
        {-999'999'999'999'999'999, 0, "-999999999999999999"},
        {0, 5, "0"},
    };
    for (const auto &c : cases) {
        const Decimal decimal = Decimal::fromScaled(c.mantissa, c.scale);
        EXPECT_EQ(decimal.toString(), QString::fromLatin1(c.text)) << c.mantissa << "e-" << c.scale;
        const auto scaled = decimal.toScaled();
        ASSERT_TRUE(scaled.has_value()) << c.text;
        EXPECT_EQ(Decimal::fromScaled(scaled->mantissa, scaled->scale), decimal) << c.text;
    }
    EXPECT_FALSE(Decimal::parse(u"1234567890123456789")->toScaled()) << "19 digits do not fit the compact form";
    EXPECT_FALSE(Decimal::parse(u"0.1234567890123456789")->toScaled());
}

TEST(Decimal, AddsAndSubtractsExactly)
{
    const struct
    {
        const char *a;
        const char *b;
        const char *sum;
        const char *difference;
    } cases[] = {
        {"150", "100", "250", "50"},
        {"70", "100", "170", "-30"},
        {"9999999999999999999999999999", "1", "10000000000000000000000000000", "9999999999999999999999999998"},
        {"-9223372036854775808", "9223372036854775807", "-1", "-18446744073709551615"},
        {"0.05", "-1.95", "-1.9", "2"},
        {"0", "-7", "-7", "7"},
        {"12.5", "12.5", "25", "0"},
    };
    for (const auto &c : cases) {
        const Decimal a = *Decimal::parse(QString::fromLatin1(c.a));
        const Decimal b = *Decimal::parse(QString::fromLatin1(c.b));
        EXPECT_EQ((a + b).toString(), QString::fromLatin1(c.sum)) << c.a << " + " << c.b;
        EXPECT_EQ((a - b).toString(), QString::fromLatin1(c.difference)) << c.a << " - " << c.b;
    }
}
