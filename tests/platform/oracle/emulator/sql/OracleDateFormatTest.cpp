#include "platform/oracle/emulator/sql/OracleDateFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(OracleDateFormat, FormatsAndParsesBackTheCommonModels)
{
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case
    {
        const char *format;
        const char *text;
    };
    const Case cases[] = {
        {"DD-MON-RR", "05-MAR-24"},
        {"YYYY-MM-DD HH24:MI:SS", "2024-03-05 14:07:09"},
        {"dd.mm.yyyy hh12:mi am", "05.03.2024 02:07 PM"},
        {"Mon DD, YYYY", "Mar 05, 2024"},
        {"DD \"of\" MONTH", "05 of MARCH    "},
        {"YYYY-MM-DD SSSSS", "2024-03-05 50829"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatOracleDate(value, QString::fromUtf8(c.format)).toStdString(), c.text) << c.format;
    }
    for (const Case &c : {cases[1], cases[2], cases[5]}) {
        const auto parsed = parseOracleDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format));
        ASSERT_TRUE(parsed) << c.format;
        EXPECT_EQ(parsed->toString(Qt::ISODate).left(16), value.toString(Qt::ISODate).left(16));
    }
}

TEST(OracleDateFormat, RejectsTextThatDoesNotMatch)
{
    EXPECT_FALSE(parseOracleDate(QStringLiteral("2024-13-01"), QStringLiteral("YYYY-MM-DD")));
    EXPECT_FALSE(parseOracleDate(QStringLiteral("2024-01-01 trailing"), QStringLiteral("YYYY-MM-DD")));
    EXPECT_FALSE(parseOracleDate(QStringLiteral("31-FEB-2024"), QStringLiteral("DD-MON-YYYY")));
}

TEST(OracleDateFormat, StoredDatesReadOnlyInTheirExactShape)
{
    const auto parsed = parseStoredDate(QStringLiteral("2024-03-05 14:07:09"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(storedDateText(*parsed), QStringLiteral("2024-03-05 14:07:09"));

    for (const char *text : {"2024-03-05", "2024-03-05 14:07:09 ", "2024-03-05T14:07:09", "2024-02-30 00:00:00",
                             "2024-03-05 24:00:00", "20a4-03-05 14:07:09", "", "hello world 2024-03"})
        EXPECT_FALSE(parseStoredDate(QString::fromUtf8(text))) << text;
}

TEST(OracleDateFormat, RrPutsTwoDigitYearsInTheNearestCenturyAndTakesFourWhole)
{
    EXPECT_EQ(parseOracleDate(QStringLiteral("01-JAN-49"), QStringLiteral("DD-MON-RR"))->date().year(), 2049);
    EXPECT_EQ(parseOracleDate(QStringLiteral("01-JAN-50"), QStringLiteral("DD-MON-RR"))->date().year(), 1950);
    EXPECT_EQ(parseOracleDate(QStringLiteral("17-DEC-1926"), QStringLiteral("DD-MON-RR"))->date().year(), 1926);
    EXPECT_EQ(parseOracleDate(QStringLiteral("2049/12/17"), QStringLiteral("YY/MM/DD"))->date(), QDate(2049, 12, 17));
    // Run together with the month, the year keeps its two digits.
    EXPECT_EQ(parseOracleDate(QStringLiteral("491217"), QStringLiteral("YYMMDD"))->date(), QDate(2049, 12, 17));
}

TEST(OracleNumberFormat, FormatsWithTheNumberModel)
{
    EXPECT_EQ(formatOracleNumber(1234.5, QStringLiteral("9,999.00")).toStdString(), " 1,234.50");
    EXPECT_EQ(formatOracleNumber(-5, QStringLiteral("FM990.0")).toStdString(), "-5.0");
    EXPECT_EQ(formatOracleNumber(0.25, QStringLiteral("0.99")).toStdString(), " 0.25");
    EXPECT_EQ(formatOracleNumber(12345, QStringLiteral("999")).toStdString(), "####");
    EXPECT_EQ(oracleNumberText(0.5).toStdString(), ".5");
    EXPECT_EQ(oracleNumberText(42).toStdString(), "42");
}

} // namespace
