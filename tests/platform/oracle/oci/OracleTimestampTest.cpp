/*
 * Checks how date-time values travel to and from Oracle's TIMESTAMP forms. bindForm picks one form
 * from the type, the direction and the list of values, fromDateTime splits a value into fields
 * with nanoseconds and an offset in minutes, and toDateTime joins them again as local time. The
 * shared values at the top differ in the two things that matter to the choice, a fraction of a
 * second and a zone.
 */
#include "platform/oracle/oci/OracleTimestamp.h"

#include "platform/oracle/driver/OracleError.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

const QDateTime WholeLocal(QDate(2024, 2, 29), QTime(23, 59, 59));
const QDateTime FractionLocal(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
const QDateTime WholeUtc(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC);
const QDateTime FractionIndia(QDate(2001, 1, 1), QTime(0, 0, 0, 1), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60);

TEST(OracleTimestamp, DateBindsStayDateUnlessAValueCarriesAFraction)
{
    const struct
    {
        OracleType type;
        BindDirection direction;
        // One form serves the whole list: a fraction in the second value lifts the first out of
        // DATE as well. A null value asks for nothing. For Out the list is empty, so the declared
        // type decides.
        QList<QDateTime> values;
        DateTimeForm form;
        const char *why;
    } cases[] = {
        {OracleType::Date, BindDirection::In, {WholeLocal, QDateTime()}, DateTimeForm::Date, "whole seconds keep DATE"},
        {OracleType::Date, BindDirection::In, {WholeUtc}, DateTimeForm::Date, "a zone alone keeps DATE"},
        {OracleType::Date, BindDirection::In, {WholeLocal, FractionLocal}, DateTimeForm::Timestamp, "one fraction in the column"},
        {OracleType::Date, BindDirection::InOut, {FractionIndia}, DateTimeForm::TimestampTz, "fraction with a zone"},
        {OracleType::Timestamp, BindDirection::In, {WholeLocal}, DateTimeForm::Timestamp, "asked for TIMESTAMP"},
        {OracleType::Timestamp, BindDirection::In, {QDateTime()}, DateTimeForm::Timestamp, "NULL TIMESTAMP"},
        {OracleType::Timestamp, BindDirection::In, {WholeLocal, WholeUtc}, DateTimeForm::TimestampTz, "a zoned value"},
        {OracleType::Timestamp, BindDirection::Out, {}, DateTimeForm::TimestampTz, "out values keep their zone"},
        {OracleType::Date, BindDirection::Out, {}, DateTimeForm::Date, "DATE out"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OracleTimestamp::bindForm(c.type, c.direction, c.values), c.form) << c.why;
}

TEST(OracleTimestamp, FieldsKeepMillisecondsAndTheOffset)
{
    // Nanoseconds are milliseconds times 1,000,000. Offsets are signed minutes: -(3 * 3600 + 30 *
    // 60) is -12600 seconds, hence -210 and "-03:30". A local value's offset depends on the
    // machine's time zone, so it is computed, and its zone text is left empty to skip that check.
    const struct
    {
        QDateTime value;
        TimestampFields fields;
        QByteArray zone;
    } cases[] = {
        {FractionLocal, {2024, 2, 29, 23, 59, 59, 999000000, FractionLocal.offsetFromUtc() / 60}, {}},
        {FractionIndia, {2001, 1, 1, 0, 0, 0, 1000000, 330}, "+05:30"},
        {QDateTime(QDate(1999, 12, 31), QTime(20, 15, 30, 250), Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60)),
         {1999, 12, 31, 20, 15, 30, 250000000, -210},
         "-03:30"},
        {WholeUtc, {2024, 2, 29, 12, 0, 0, 0, 0}, "+00:00"},
        {QDateTime(QDate(-4712, 1, 1), QTime(0, 0)), {-4712, 1, 1, 0, 0, 0, 0, QDateTime(QDate(-4712, 1, 1), QTime(0, 0)).offsetFromUtc() / 60}, {}},
    };
    for (const auto &c : cases) {
        const TimestampFields f = OracleTimestamp::fromDateTime(c.value);
        const QString name = c.value.toString(Qt::ISODateWithMs);
        EXPECT_EQ(std::tuple(f.year, f.month, f.day, f.hour, f.minute, f.second, f.nanoseconds, f.offsetMinutes),
                  std::tuple(c.fields.year, c.fields.month, c.fields.day, c.fields.hour, c.fields.minute, c.fields.second,
                             c.fields.nanoseconds, c.fields.offsetMinutes))
            << name.toStdString();
        if (!c.zone.isEmpty()) {
            EXPECT_EQ(OracleTimestamp::zoneText(f.offsetMinutes), c.zone);
        }
        // Read back: zoned values are the same instant in local time, plain ones the same wall clock.
        const bool zoned = c.value.timeSpec() != Qt::LocalTime;
        const QDateTime back = OracleTimestamp::toDateTime(f, zoned);
        EXPECT_EQ(back.timeSpec(), Qt::LocalTime);
        // FractionIndia reads back with another wall clock unless the machine itself is at +05:30,
        // so instants are compared, not displayed times.
        EXPECT_EQ(back.toMSecsSinceEpoch(), c.value.toMSecsSinceEpoch()) << name.toStdString();
    }
}

TEST(OracleTimestamp, SubMillisecondFractionsAreDroppedAndImpossibleValuesRaise)
{
    EXPECT_EQ(OracleTimestamp::toDateTime({2020, 6, 1, 10, 0, 59, 999999999, 0}, false),
              QDateTime(QDate(2020, 6, 1), QTime(10, 0, 59, 999)))
        << "never rounded up into the next second";

    // Hour 24 and 1000000000 ns are each one past the last valid value, 2021 has no 29 February,
    // and there is no year 0.
    const TimestampFields impossible[] = {
        {2020, 13, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0, 0},
        {2021, 2, 29, 0, 0, 0, 0, 0},
        {2020, 1, 1, 24, 0, 0, 0, 0},
        {2020, 1, 1, 0, 0, 0, 1000000000, 0},
    };
    for (const TimestampFields &fields : impossible)
        EXPECT_THROW(OracleTimestamp::toDateTime(fields, true), OracleError) << fields.year << "-" << fields.month;
    // A null value has no fields to give. The other two lie one day outside the range, whose last
    // day is 9999-12-31 and whose first is -4712-01-01.
    for (const QDateTime &value : {QDateTime(), QDateTime(QDate(10000, 1, 1), QTime(0, 0)), QDateTime(QDate(-4713, 12, 31), QTime(0, 0))})
        EXPECT_THROW(OracleTimestamp::fromDateTime(value), OracleError) << value.toString().toStdString();
}

} // namespace
