/*
 * Checks how Oracle-style date and time masks become display masks, how DateTimeMask formats and
 * parses with such masks, and which terminators end SQL statements. nlsDisplayMasks turns a date
 * and a time mask into three strings. UpdateNLSParams reads ENLSDate and ENLSTime from a store and
 * puts the result into the DisplayFormats singleton, which displayText and coerceFieldValue then
 * follow. That state belongs to the process, so a test that relies on it has to call
 * UpdateNLSParams after setting its own masks.
 */
#include "core/preferences/DateTimeMask.h"
#include "core/preferences/DisplayFormats.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DisplayFormatting.h"
#include "platform/data/FieldValue.h"

#include <gtest/gtest.h>

namespace {

// Letter case matters in the conversion: lower-case mi and mm in a time mask become NN, while
// upper-case MI in the third row passes through and gives HH:MI:SS. MON turns into mmm and MONTH
// into mmmm. The combined mask is date, blank, time, but an empty date mask leaves it empty even
// though the time mask is HH:NN.
TEST(DisplayFormatsTest, OracleMasksBecomeDisplayMasks)
{
    const struct
    {
        const char *date, *time, *expectedDate, *expectedTime, *expectedDateTime;
    } cases[] = {
        {"DD-MON-RR", "HH24:mi:ss", "DD-mmm-RR", "HH:NN:SS", "DD-mmm-RR HH:NN:SS"},
        {"DD-MONTH-YYYY", "h:mm:ss", "DD-mmmm-YYYY", "H:NN:SS", "DD-mmmm-YYYY H:NN:SS"},
        {"dd.mm.yyyy", "HH24:MI:SS", "dd.mm.yyyy", "HH:MI:SS", "dd.mm.yyyy HH:MI:SS"},
        {"", "hh:mi", "", "HH:NN", ""},
    };
    for (const auto &c : cases) {
        const DisplayMasks masks = nlsDisplayMasks(QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        EXPECT_EQ(masks.date, QString::fromLatin1(c.expectedDate)) << c.date;
        EXPECT_EQ(masks.time, QString::fromLatin1(c.expectedTime)) << c.time;
        EXPECT_EQ(masks.dateTime, QString::fromLatin1(c.expectedDateTime)) << c.date;
    }
}

// The same letters can mean different things by position: mm is the month in dd.mm.yyyy, but
// minutes right after an hour, so "h:mm am/pm" gives 2:05 pm. Quoted text is copied as it stands,
// in single or double quotes.
TEST(DisplayFormatsTest, MasksFormatAndParseBack)
{
    // One-digit day and month tell dd from d, the afternoon hour tells the 12-hour clock from the
    // 24-hour one, and 42 ms shows that zzz pads to 042.
    const QDateTime moment(QDate(2024, 3, 7), QTime(14, 5, 9, 42));
    const struct
    {
        const char *mask, *text;
    } cases[] = {
        {"DD-mmm-YYYY", "07-Mar-2024"},
        {"d-mmmm-yy", "7-March-24"},
        {"dd.mm.yyyy hh:nn:ss", "07.03.2024 14:05:09"},
        {"HH:NN:SS.zzz", "14:05:09.042"},
        {"h:mm am/pm", "2:05 pm"},
        {"hh:nn A/P", "02:05 P"},
        {"yyyy'-Q'd", "2024-Q7"},
        {"dddd, dd.mm.yyyy \"at\" h", "Thursday, 07.03.2024 at 14"},
    };
    for (const auto &c : cases) {
        // The C locale fixes English month and day names, whatever the machine is set to.
        const DateTimeMask mask(QString::fromLatin1(c.mask), QLocale::c());
        EXPECT_EQ(mask.format(moment), QString::fromLatin1(c.text)) << c.mask;
        const std::optional<QDateTime> back = mask.parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(back) << c.mask;
        // Texts are compared, not moments, because a mask drops what it doesn't show: DD-mmm-YYYY
        // loses the time 14:05:09.
        EXPECT_EQ(mask.format(*back), QString::fromLatin1(c.text)) << c.mask;
    }
}

TEST(DisplayFormatsTest, ParsingFillsMissingPartsAndRejectsBadText)
{
    const DateTimeMask date(QStringLiteral("DD-mmm-YYYY"), QLocale::c());
    // Month names match in any letter case, and a mask without a time yields midnight.
    EXPECT_EQ(date.parse(QStringLiteral("29-feb-2024")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // The whole text must fit the mask: a day that the month lacks, text left over at the end and
    // a different separator are each refused.
    EXPECT_FALSE(date.parse(QStringLiteral("30-Feb-2024")));
    EXPECT_FALSE(date.parse(QStringLiteral("07-Mar-2024 junk")));
    EXPECT_FALSE(date.parse(QStringLiteral("07/Mar/2024")));

    const DateTimeMask time(QStringLiteral("HH:NN"), QLocale::c());
    // A mask without a date puts the time on 30 December 1899.
    EXPECT_EQ(time.parse(QStringLiteral("23:59")), QDateTime(QDate(1899, 12, 30), QTime(23, 59)));
    EXPECT_FALSE(time.parse(QStringLiteral("24:00")));

    const DateTimeMask twelve(QStringLiteral("h am/pm"), QLocale::c());
    // On the 12-hour clock 12 am is hour 0, and 13 is out of range.
    EXPECT_EQ(twelve.parse(QStringLiteral("12 am"))->time(), QTime(0, 0));
    EXPECT_FALSE(twelve.parse(QStringLiteral("13 pm")));
}

TEST(DisplayFormatsTest, UpdateMakesTheMasksTheProcessFormats)
{
    SettingsStore settings;
    settings.setText(QStringLiteral("ENLSDate"), QStringLiteral("DD-MON-YYYY"));
    settings.setText(QStringLiteral("ENLSTime"), QStringLiteral("HH24:mi:ss"));
    UpdateNLSParams(settings);
    const DisplayFormats &formats = DisplayFormats::instance();
    EXPECT_EQ(formats.shortDateFormat(), QStringLiteral("DD-mmm-YYYY"));
    EXPECT_EQ(formats.longTimeFormat(), QStringLiteral("HH:NN:SS"));
    EXPECT_EQ(formats.masks().dateTime, QStringLiteral("DD-mmm-YYYY HH:NN:SS"));
}

// The data layer's display form follows the process formats: every grid and field shows dates in
// the chosen masks and reads typed text back under them; an empty mask shows the locale's form.
TEST(DisplayFormatsTest, FieldsShowAndReadDatesInTheProcessFormats)
{
    SettingsStore settings;
    settings.setText(QStringLiteral("ENLSDate"), QStringLiteral("DD-MON-YYYY"));
    settings.setText(QStringLiteral("ENLSTime"), QStringLiteral("HH24:mi:ss"));
    UpdateNLSParams(settings);
    const QDateTime moment(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(displayText(FieldKind::Date, moment.date()), QStringLiteral("07-Mar-2024"));
    EXPECT_EQ(displayText(FieldKind::Time, moment.time()), QStringLiteral("14:05:09"));
    EXPECT_EQ(displayText(FieldKind::DateTime, moment), QStringLiteral("07-Mar-2024 14:05:09"));
    // A midnight value is shown without its time part, so a date-only entry reads back as it was
    // typed.
    EXPECT_EQ(displayText(FieldKind::DateTime, QDateTime(moment.date(), QTime(0, 0))), QStringLiteral("07-Mar-2024"));
    EXPECT_EQ(coerceFieldValue(FieldKind::DateTime, QStringLiteral("07-Mar-2024 14:05:09")), QVariant(moment));
    EXPECT_EQ(coerceFieldValue(FieldKind::DateTime, QStringLiteral("07-Mar-2024")),
              QVariant(QDateTime(moment.date(), QTime(0, 0))));
    EXPECT_EQ(coerceFieldValue(FieldKind::Date, QStringLiteral("2024-03-07")), QVariant(moment.date()))
        << "the storage form still reads";

    // Clearing only the stored text isn't enough; the process formats change with the next
    // UpdateNLSParams.
    settings.setText(QStringLiteral("ENLSDate"), QString());
    UpdateNLSParams(settings);
    EXPECT_EQ(displayText(FieldKind::Date, moment.date()),
              DateTimeMask(DisplayFormats::instance().originalShortDateFormat()).format(moment.date()));
    // The formatting hook is process-wide, so it is cleared for the tests that run afterwards.
    DisplayFormatting::install(nullptr);
}

// Both kinds end with a semicolon by default. Choice 1 for DDL gives a slash on a line of its own
// and leaves DML alone.
TEST(DisplayFormatsTest, StatementTerminatorsFollowTheirChoices)
{
    SettingsStore settings;
    EXPECT_EQ(EndDMLChar(settings), QStringLiteral(";"));
    EXPECT_EQ(EndDDLChar(settings), QStringLiteral(";"));
    settings.setInteger(QStringLiteral("CBSeparatorCharacterForDDLStatements"), 1);
    EXPECT_EQ(EndDDLChar(settings), QStringLiteral("\r\n/"));
    EXPECT_EQ(EndDMLChar(settings), QStringLiteral(";"));
}

} // namespace
