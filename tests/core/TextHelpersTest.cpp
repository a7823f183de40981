/*
 * Checks the small text helpers: padding and defaults, values packed into one line, messages about
 * rows, times and sizes for display, tests on variants, and string lists. Almost all are plain
 * functions called with literals. Exceptions are the column width helper, which walks a table and
 * moves its cursor, and the list helpers that change the list in place. Some results depend on the
 * locale, so the expected text or the input is built from the same locale.
 */
#include "core/errors/Error.h"
#include "core/text/FeedbackTexts.h"
#include "core/text/OneLineText.h"
#include "core/text/QuantityTexts.h"
#include "core/text/StringHelpers.h"
#include "core/text/StringLists.h"
#include "core/text/ValueTests.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(TextHelpersTest, ChoiceAndPadding)
{
    EXPECT_EQ(nvl("", "x"), "x");
    EXPECT_EQ(nvl("a", "x"), "a");
    EXPECT_EQ(StrNull(""), "Null");
    EXPECT_EQ(StrNull("0"), "0");
    // The last argument chooses the side: true pads on the left, false on the right. Text longer
    // than the width is not cut.
    EXPECT_EQ(N_format("7", 2, u'0', true), "07");
    EXPECT_EQ(N_format("123", 2, u'0', true), "123");
    EXPECT_EQ(N_format_spaces("ab", 4, false), "ab  ");
    // Only the first letter of the whole text is raised; later words are lowered completely.
    EXPECT_EQ(AnsiInitCapsCase(QString::fromUtf8("äBC dEF")), QString::fromUtf8("Äbc def"));
    EXPECT_EQ(IncludeBackslash("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeBackslash("/tmp/"), "/tmp/");
    // An empty path stays empty, as a slash would turn it into the root folder.
    EXPECT_EQ(IncludeBackslash(""), "");
}

TEST(TextHelpersTest, OneLineValuesRoundTrip)
{
    // CRLF counts as one break. The marker does not record which kind of break it replaced, and
    // unpacking writes CRLF.
    EXPECT_EQ(CompressStringToOneLine("a\r\nb\rc\nd"), "a<tesmora_new_line>b<tesmora_new_line>c<tesmora_new_line>d");
    EXPECT_EQ(DecompressStringFromOneLine("a<tesmora_new_line>b"), "a\r\nb");
    // Only a lone LF gains a CR; an existing CRLF is not doubled.
    EXPECT_EQ(ReplaceA_To_DA("\na\r\n\nb"), "\r\na\r\n\r\nb");
    EXPECT_EQ(CheckDblI("&File && &Edit&"), "File & Edit");
    // Text that is already escaped is escaped once more, but the ampersands brought in by the
    // other replacements must not be.
    EXPECT_EQ(GetXMLValidString("<a href=\"x\">'&amp;'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&apos;&amp;amp;&apos;&lt;/a&gt;");
}

TEST(TextHelpersTest, RowMessagesAndPlaceholders)
{
    // The second argument is the statement's code and picks the verb; 4 has none and gives an
    // empty text. One is singular, zero is plural.
    EXPECT_EQ(GetMsgRowProcessed(1, 5), "1 row updated");
    EXPECT_EQ(GetMsgRowProcessed(0, 3), "0 rows inserted");
    EXPECT_EQ(GetMsgRowProcessed(12, 9), "12 rows deleted");
    EXPECT_EQ(GetMsgRowProcessed(2, 189), "2 rows merged");
    EXPECT_EQ(GetMsgRowProcessed(5, 4), "");
    EXPECT_EQ(GetStrRowsSelected(0), "no rows selected");
    EXPECT_EQ(GetStrRowsSelected(1), "1 row selected");
    // More than a 32-bit integer holds, so the count must be passed as 64 bits.
    EXPECT_EQ(GetStrRowsSelected(3000000000), "3000000000 rows selected");
    EXPECT_EQ(GetBlobDisplayText(30), "(BLOB)");
    EXPECT_EQ(GetBlobDisplayText(31), "(CLOB)");
    EXPECT_EQ(GetBlobDisplayText(108), "(XML)");
    EXPECT_EQ(GetBlobDisplayText(1), "");
    EXPECT_EQ(GetFieldTypeAsString(24), "String");
    EXPECT_EQ(GetFieldTypeAsString(25), "Integer");
    EXPECT_EQ(GetFieldTypeAsString(7), "Float");
    EXPECT_EQ(GetFieldTypeAsString(10), "Date");
    EXPECT_EQ(GetFieldTypeAsString(15), "");
}

TEST(TextHelpersTest, ElapsedTimes)
{
    const QString decimal = QLocale().decimalPoint();
    // Rounded before the form is chosen: 59.6 becomes 60 seconds and so 01:00, not a number of
    // seconds.
    EXPECT_EQ(SecondsToStr(59.6), "01:00");
    EXPECT_EQ(SecondsToStr(0.25), "0" + decimal + "25 seconds");
    EXPECT_EQ(SecondsToStr(3725), "01:02:05");
    EXPECT_EQ(SecondsToStr(125), "02:05");
    EXPECT_EQ(SecondsToStr(-1), "");
    EXPECT_EQ(SecondsToStr2(3725), "01 h 02 m 05 s");
    EXPECT_EQ(SecondsToStr2(125), "02 m 05 s");
    EXPECT_EQ(SecondsToStr2(12.5), "12" + decimal + "5 s");
    EXPECT_EQ(SecondsToStr2(0.0008), "0" + decimal + "0008 s");
    EXPECT_EQ(SecondsToStr(0), "0 seconds");
    // 3723456 ms is 1 h, 2 min and 3.456 s; the hundredths are cut to 45, not rounded to 46.
    EXPECT_EQ(GetTimeFromMSec(3723456), "01:02:03.45");
    EXPECT_EQ(GetTimeFromMSec(360000000), "100:00:00.00");
    // The second argument is taken off first: 130.5 - 5 = 125.5, shown as 02:05. Minutes do not
    // carry into hours, so 6000 s is 100:00.
    EXPECT_EQ(GetTimeFromSec(130.5, 5), "02:05");
    EXPECT_EQ(GetTimeFromSec(6000, 0), "100:00");
}

TEST(TextHelpersTest, SizesAndDigitGroups)
{
    // A larger unit is used only if it divides the size exactly: 1572864 is 1.5M and therefore
    // shown as 1536K, and 1500 keeps its bytes.
    const std::pair<qint64, const char *> sizes[] = {
        {0, "0"}, {1073741824, "1G"}, {1500, "1500"}, {65536, "64K"}, {1572864, "1536K"}, {1LL << 50, "1P"},
        {3LL << 40, "3T"}, {-2048, "-2K"},
    };
    for (const auto &[size, text] : sizes)
        EXPECT_EQ(BytesToStr(size), text) << size;

    // Digits are grouped from the right, and a unit letter is set apart from them.
    const std::pair<const char *, const char *> groups[] = {
        {"1234567", "1 234 567"}, {"1536K", "1 536 K"}, {"64K", "64 K"}, {"123", "123"}, {"", ""}, {"abc", "abc"},
    };
    for (const auto &[text, expected] : groups)
        EXPECT_EQ(AddSpaceToStrNumbers(text), expected) << text;
}

TEST(TextHelpersTest, ValueTests)
{
    EXPECT_TRUE(IsFloat(QVariant("12")));
    EXPECT_TRUE(IsFloat(QVariant(1.5)));
    EXPECT_FALSE(IsFloat(QVariant("1x")));
    EXPECT_TRUE(IsCurr("15"));
    EXPECT_FALSE(IsCurr("1,5"));
    EXPECT_TRUE(IsDate(QVariant(QDate(2024, 2, 29))));
    EXPECT_TRUE(IsDate(QVariant(QLocale().toString(QDate(2024, 2, 29), QLocale::ShortFormat))));
    EXPECT_FALSE(IsDate(QVariant("not a date")));
    EXPECT_EQ(VarToInt(QVariant()), 0);
    EXPECT_EQ(VarToInt(QVariant("42")), 42);
    // Empty and unreadable text both become null, while readable text comes back as the same text.
    EXPECT_TRUE(VarToVarFloatSelf(QVariant("")).isNull());
    EXPECT_TRUE(VarToVarFloatSelf(QVariant("x")).isNull());
    EXPECT_EQ(VarToVarFloatSelf(QVariant("12")), QVariant("12"));
    EXPECT_EQ(GetOnlyNumbers("a1b2-3"), 123);
    EXPECT_EQ(GetOnlyNumbers("none"), 0);
    // Too large for a 32-bit integer, which raises an error instead of wrapping round.
    EXPECT_THROW(GetOnlyNumbers("99999999999"), Error);
    EXPECT_EQ(SymbolEntersCount("a.b.c", u'.'), 2);
}

TEST(TextHelpersTest, MaxLenStrFromDSWalksEveryRecord)
{
    MemTable table;
    table.addField({"NAME", FieldKind::String, 20});
    table.open();
    for (const char *name : {"ab", "abcde", "", "abc"})
        table.appendRow({QString::fromLatin1(name)});
    table.appendRow({QVariant()});
    // Starts away from the first record. The walk leaves the table at its end and does not restore
    // the position.
    table.setRecNo(2);

    EXPECT_EQ(MaxLenStrFromDS(table, "name"), 5);
    EXPECT_TRUE(table.eof());
    EXPECT_THROW(MaxLenStrFromDS(table, "MISSING"), DataError);
}

TEST(TextHelpersTest, StringArraysAndLists)
{
    const QStringList names = {"EMP", "\"Dept\"", "emp"};
    EXPECT_TRUE(StringInArray("emp", names));
    EXPECT_FALSE(StringInArray("Emp", names));
    EXPECT_TRUE(StringInArrayUpperCase("Emp", names));
    EXPECT_EQ(StringInArrayPos("emp", names), 2);
    EXPECT_EQ(StringInArrayPos("x", names), -1);
    // With true, the double quotes around a list entry are disregarded.
    EXPECT_EQ(FindInStringList("Dept", names, true), 1);
    EXPECT_EQ(FindInStringList("Dept", names, false), -1);

    QStringList lines = {"b", "a", "B", "a  ", "a"};
    // Trimming has to come first, or "a  " and "a" would count as different.
    TrimRightStringList(lines);
    RemoveDuplicatesStringList(lines);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "a");
    // Letter case is ignored for duplicates; which of "b" and "B" remains is left open.
    EXPECT_EQ(lines[1].toLower(), "b");

    QStringList numbers = {"0", "2", "5"};
    // A value that no check expects, so a result that was not written is noticed.
    int minimum = -7;
    int maximum = -7;
    GetMinMaxIntValFromStringList(numbers, minimum, maximum);
    // The list itself is rewritten, here one higher, and the limits belong to the new numbers.
    EXPECT_EQ(numbers, QStringList({"1", "3", "6"}));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 6);

    QStringList empty;
    GetMinMaxIntValFromStringList(empty, minimum, maximum);
    EXPECT_EQ(minimum, 1);
    QStringList damaged = {"1", "x"};
    EXPECT_THROW(GetMinMaxIntValFromStringList(damaged, minimum, maximum), Error);
    // The error must come before the list is changed, so the valid "1" is still as it was.
    EXPECT_EQ(damaged, QStringList({"1", "x"}));

    const QString guid = GetNewGUID();
    EXPECT_EQ(guid.size(), 32);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_NE(guid, GetNewGUID_OnlySymbol());
}

} // namespace
