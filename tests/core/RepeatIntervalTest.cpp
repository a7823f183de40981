#include "core/sqltext/RepeatInterval.h"

#include <gtest/gtest.h>

namespace {

TEST(RepeatIntervalTest, FieldsToTextAndBack)
{
    RepeatIntervalFields fields;
    fields.Frequency = "WEEKLY";
    fields.ByWeekDay = "MON, FRI";
    fields.ByHour = "8";
    fields.BySecond = "0";
    const QString text = GetRepeatIntervalString(fields);
    EXPECT_EQ(text, "Freq=WEEKLY;ByDay=MON, FRI;ByHour=8;BySecond=0");

    RepeatIntervalFields parsed;
    ParseRepeatIntervalString(text, parsed);
    EXPECT_EQ(parsed, fields);
    EXPECT_EQ(GetRepeatIntervalString({}), "");
}

TEST(RepeatIntervalTest, ParsingIgnoresCaseBlanksAndUnknownClauses)
{
    RepeatIntervalFields fields;
    fields.Interval = "kept";
    ParseRepeatIntervalString("freq = daily; BYWEEKNO=1,2 ;bysetpos=1;garbage;ByMonthDay=-1;", fields);
    EXPECT_EQ(fields.Frequency, "daily");
    EXPECT_EQ(fields.ByWeekNumber, "1, 2");
    EXPECT_EQ(fields.ByMonthDay, "-1");
    EXPECT_EQ(fields.Interval, "kept");

    const RepeatIntervalFields before = fields;
    ParseRepeatIntervalString("", fields);
    EXPECT_EQ(fields, before);
}

} // namespace
