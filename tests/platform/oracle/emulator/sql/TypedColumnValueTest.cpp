#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sql/TypedColumnValue.h"

#include <gtest/gtest.h>

namespace {

const NlsFormats kDefaults{QStringLiteral("DD-MON-RR"), QStringLiteral("DD-MON-RR HH.MI.SSXFF AM")};

// The value a typed column keeps, as text ("NULL", the number, the stored date), or "ORA-nnnnn".
std::string kept(TypedColumn kind, const QVariant &value, const NlsFormats &formats = kDefaults)
{
    try {
        const QVariant result = typedColumnValue(kind, value, formats);
        if (result.isNull())
            return "NULL";
        return (result.typeId() == QMetaType::LongLong ? QStringLiteral("int ") : result.typeId() == QMetaType::Double ? QStringLiteral("real ")
                                                                                                                       : QString())
                   .toStdString()
            + result.toString().toStdString();
    } catch (const OracleError &error) {
        return QStringLiteral("ORA-%1").arg(error.code(), 5, 10, QLatin1Char('0')).toStdString();
    }
}

TEST(TypedColumnValue, NumbersAreReadAsOracleReadsThemOrRefused)
{
    struct Case
    {
        QVariant value;
        const char *expected;
    };
    const Case cases[] = {
        {QStringLiteral("12"), "int 12"},
        {QStringLiteral(" 12 "), "int 12"},
        {QStringLiteral("-12.50"), "real -12.5"},
        {QStringLiteral(".5"), "real 0.5"},
        {QStringLiteral("5."), "int 5"},
        {QStringLiteral("+7"), "int 7"},
        {QStringLiteral("1e3"), "int 1000"},
        {QStringLiteral("2.5E-1"), "real 0.25"},
        {QStringLiteral("12a"), "ORA-01722"},
        {QStringLiteral("1,5"), "ORA-01722"},
        {QStringLiteral("0x10"), "ORA-01722"},
        {QStringLiteral("inf"), "ORA-01722"},
        {QStringLiteral("nan"), "ORA-01722"},
        {QStringLiteral("e3"), "ORA-01722"},
        {QStringLiteral(" "), "ORA-01722"},
        {QString(), "NULL"},
        {QStringLiteral(""), "NULL"},
        {QVariant(), "NULL"},
        {QVariant::fromValue<qint64>(42), "int 42"},
        {QVariant(1.5), "real 1.5"},
        {QDateTime(QDate(2026, 12, 1), QTime()), "ORA-00932"},
        {QByteArray("\x01", 1), "ORA-00932"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kept(TypedColumn::Number, c.value), c.expected) << c.value.toString().toStdString();
}

TEST(TypedColumnValue, DatesAreReadWithTheSessionsFormatOrRefusedWithItsError)
{
    const NlsFormats iso{QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF")};
    struct Case
    {
        TypedColumn kind;
        QVariant value;
        const NlsFormats &formats;
        const char *expected;
    };
    const Case cases[] = {
        // In the session's format, and in the stored form whatever the format.
        {TypedColumn::Date, QStringLiteral("01-DEC-26"), kDefaults, "2026-12-01 00:00:00"},
        {TypedColumn::Date, QStringLiteral("01-dec-1999"), kDefaults, "1999-12-01 00:00:00"},
        {TypedColumn::Date, QStringLiteral("2026-12-01"), iso, "2026-12-01 00:00:00"},
        {TypedColumn::Date, QStringLiteral("2026-12-01 10:30:00"), kDefaults, "2026-12-01 10:30:00"},
        {TypedColumn::Date, QDateTime(QDate(2026, 12, 1), QTime(8, 5, 0)), kDefaults, "2026-12-01 08:05:00"},
        // Out of the session's format: Oracle's error for what stands where.
        {TypedColumn::Date, QStringLiteral("2026-12-01"), kDefaults, "ORA-01861"},
        {TypedColumn::Date, QStringLiteral("01-DEC-26"), iso, "ORA-01858"},
        {TypedColumn::Date, QStringLiteral("01-XYZ-26"), kDefaults, "ORA-01843"},
        {TypedColumn::Date, QStringLiteral("2026-13-01"), iso, "ORA-01843"},
        {TypedColumn::Date, QStringLiteral("32-DEC-26"), kDefaults, "ORA-01847"},
        {TypedColumn::Date, QStringLiteral("31-APR-26"), kDefaults, "ORA-01839"},
        {TypedColumn::Date, QStringLiteral("2026-12-01 10:00"), iso, "ORA-01830"},
        {TypedColumn::Date, QStringLiteral("ab-DEC-26"), kDefaults, "ORA-01858"},
        {TypedColumn::Date, QStringLiteral("0000-01-01"), iso, "ORA-01841"},
        {TypedColumn::Date, QVariant::fromValue<qint64>(20261201), kDefaults, "ORA-00932"},
        {TypedColumn::Date, QStringLiteral(""), kDefaults, "NULL"},
        {TypedColumn::Date, QVariant(), kDefaults, "NULL"},
        // Timestamps read with NLS_TIMESTAMP_FORMAT, fractions included; the column keeps whole seconds.
        {TypedColumn::Timestamp, QStringLiteral("01-DEC-26 10.30.15.250000 PM"), kDefaults, "2026-12-01 22:30:15"},
        {TypedColumn::Timestamp, QStringLiteral("01-DEC-26"), kDefaults, "2026-12-01 00:00:00"},
        {TypedColumn::Timestamp, QStringLiteral("2026-12-01 10:30:15.123456789"), iso, "2026-12-01 10:30:15"},
        {TypedColumn::Timestamp, QStringLiteral("01-DEC-26 13.30.15.25 PM"), kDefaults, "ORA-01849"},
        {TypedColumn::Timestamp, QStringLiteral("01-DEC-26 10.30.15.25 XM"), kDefaults, "ORA-01855"},
        {TypedColumn::Timestamp, QStringLiteral("2026-12-01 25:00:00"), iso, "ORA-01850"},
        {TypedColumn::Timestamp, QStringLiteral("2026-12-01 10:61:00"), iso, "ORA-01851"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kept(c.kind, c.value, c.formats), c.expected) << c.value.toString().toStdString() << " in " << c.formats.date.toStdString();
}

TEST(TypedColumnValue, ToDateRaisesTheErrorOfItsFormat)
{
    const auto error = [](const char *text, const char *format) {
        try {
            oracleDate(QString::fromUtf8(text), QString::fromUtf8(format));
            return 0;
        } catch (const OracleError &e) {
            return e.code();
        }
    };
    EXPECT_EQ(error("2026-12-01", "DD-MON-RR"), 1861);
    EXPECT_EQ(error("DEC-01-2026", "MM-DD-YYYY"), 1858);
    EXPECT_EQ(error("2026-12-01 10:00:00", "YYYY-MM-DD"), 1830);
    EXPECT_EQ(error("2026-12-01", "YYYY-MM-DD HH24:MI:SS"), 0); // text ending early leaves the time at midnight
}

} // namespace
