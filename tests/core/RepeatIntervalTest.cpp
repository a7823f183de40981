#include "core/sqltext/RepeatInterval.h"

#include <gtest/gtest.h>
#include <functional>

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

TEST(RepeatIntervalTest, OtherClausesSurviveAnEdit)
{
    const struct
    {
        const char *stored;
        std::function<void(RepeatIntervalFields &)> edit;
        const char *others;
        const char *written;
    } cases[] = {
        {"FREQ=MONTHLY;BYDAY=MON,FRI;BYHOUR=2;BYSETPOS=-1", [](RepeatIntervalFields &) {}, "BYSETPOS=-1",
         "FREQ=MONTHLY;BYDAY=MON,FRI;BYHOUR=2;BYSETPOS=-1"},
        {"freq=daily; byhour = 5,6", [](RepeatIntervalFields &f) { f.Frequency = "DAILY"; }, "", "freq=daily; byhour = 5,6"},
        {"FREQ=DAILY;BYHOUR=5,6;BYSETPOS=1", [](RepeatIntervalFields &f) { f.ByHour = "05, 06"; }, "BYSETPOS=1",
         "Freq=DAILY;ByHour=05, 06;BYSETPOS=1"},
        {"FREQ=YEARLY; BYDATE=0101,0701 ;INCLUDE=HOLIDAYS;OFFSET:-2", [](RepeatIntervalFields &f) { f.Interval = "2"; },
         "BYDATE=0101,0701;INCLUDE=HOLIDAYS;OFFSET:-2", "Freq=YEARLY;Interval=2;BYDATE=0101,0701;INCLUDE=HOLIDAYS;OFFSET:-2"},
        {"HOLIDAYS", [](RepeatIntervalFields &f) { f.Frequency = "DAILY"; }, "HOLIDAYS", "Freq=DAILY;HOLIDAYS"},
        {"FREQ=DAILY;BYSETPOS=2", [](RepeatIntervalFields &f) { f = {}; }, "BYSETPOS=2", "BYSETPOS=2"},
    };
    for (const auto &c : cases) {
        RepeatIntervalFields fields;
        ParseRepeatIntervalString(c.stored, fields);
        c.edit(fields);
        EXPECT_EQ(RepeatIntervalOtherClauses(c.stored), c.others) << c.stored;
        EXPECT_EQ(RepeatIntervalToWrite(c.stored, fields), c.written) << c.stored;
    }
}

} // namespace
