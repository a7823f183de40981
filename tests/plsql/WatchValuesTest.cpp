#include "core/errors/Error.h"
#include "core/text/StringLists.h"
#include "plsql/debug/ExtVarSettings.h"
#include "plsql/debug/WatchValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace WatchValues;

namespace {

CollectionElements elementsOf(TColType type, int n, int m, bool existingOnly, const QList<int> &indexes)
{
    TCollectionSettings settings;
    settings.ColType = type;
    settings.sItem = n;
    settings.eItem = m;
    settings.ShowOnlyExistingItems = existingOnly;
    const int min = indexes.isEmpty() ? 0 : *std::min_element(indexes.begin(), indexes.end());
    const int max = indexes.isEmpty() ? 0 : *std::max_element(indexes.begin(), indexes.end());
    return CollectionElementIndexes(settings, indexes, min, max);
}

} // namespace

TEST(WatchValuesTest, ElementIndexesFollowTheChoiceAndTheExistingOnlyBox)
{
    // Existing indexes 2, 5, 9; a 0-based list 0, 1, 4 normalises to 1, 2, 5.
    const QList<int> sparse{2, 5, 9};
    QStringList zeroBased{"0", "1", "4"};
    int zeroMin = 0;
    int zeroMax = 0;
    GetMinMaxIntValFromStringList(zeroBased, zeroMin, zeroMax);
    const QList<int> shifted{zeroBased[0].toInt(), zeroBased[1].toInt(), zeroBased[2].toInt()};
    ASSERT_EQ(shifted, QList<int>({1, 2, 5}));

    const struct
    {
        TColType type;
        int n;
        int m;
        bool existingOnly;
        QList<int> indexes;
        QList<int> expected;
    } cases[] = {
        {ctAll, 0, 0, false, sparse, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {ctAll, 0, 0, true, sparse, {2, 5, 9}},
        {ctFirst, 3, 0, false, {1}, {1, 2, 3}}, // missing elements are asked too
        {ctFirst, 6, 0, true, sparse, {2, 5}},
        {ctLast, 3, 0, false, sparse, {7, 8, 9}},
        {ctLast, 20, 0, false, sparse, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {ctLast, 5, 0, true, sparse, {5, 9}},
        {ctBetween, 4, 6, false, sparse, {4, 5, 6}},
        {ctBetween, 1, 100, true, sparse, {2, 5, 9}},
        {ctMinMax, 0, 0, false, sparse, {2, 3, 4, 5, 6, 7, 8, 9}},
        {ctMinMax, 0, 0, true, sparse, {2, 5, 9}},
        {ctMinMax, 0, 0, false, shifted, {1, 2, 3, 4, 5}},
        {ctAll, 0, 0, false, {}, {}},
    };
    for (const auto &c : cases) {
        const CollectionElements chosen = elementsOf(c.type, c.n, c.m, c.existingOnly, c.indexes);
        EXPECT_EQ(chosen.indexes, c.expected) << int(c.type) << " n=" << c.n << " only=" << c.existingOnly;
        EXPECT_EQ(chosen.more, 0);
    }
}

// One refresh lists at most 10,000 elements and counts the rest, up to the largest index there is.
TEST(WatchValuesTest, ARefreshListsAtMostTenThousandElementsAndCountsTheRest)
{
    constexpr int kTop = std::numeric_limits<int>::max();
    QList<int> dense;
    for (int index = 1; index <= 12'000; ++index)
        dense << index;
    const struct
    {
        const char *what;
        TColType type;
        int n;
        int m;
        bool existingOnly;
        QList<int> indexes;
        int first;
        int last;
        qint64 more;
    } cases[] = {
        {"Between up to the largest index", ctBetween, 1, kTop, false, {1, 2}, 1, 10'000, qint64(kTop) - 10'000},
        {"all of a sparse collection with a high index", ctAll, 0, 0, false, {3, 1'000'000'000}, 1, 10'000, 1'000'000'000 - 10'000},
        {"Last ending at the largest index", ctLast, 5, 0, false, {kTop}, kTop - 4, kTop, 0},
        {"existing only, more than the limit", ctAll, 0, 0, true, dense, 1, 10'000, 2'000},
    };
    for (const auto &c : cases) {
        const CollectionElements chosen = elementsOf(c.type, c.n, c.m, c.existingOnly, c.indexes);
        ASSERT_FALSE(chosen.indexes.isEmpty()) << c.what;
        EXPECT_EQ(std::make_tuple(chosen.indexes.first(), chosen.indexes.last(), chosen.more), std::make_tuple(c.first, c.last, c.more))
            << c.what;
    }
}

TEST(WatchValuesTest, ResultCodesBecomeMessagesAndABatchAnswerSplitsByLength)
{
    const std::pair<int, const char *> messages[] = {{0, "v"},  {1, "v"},  {2, "(No debug information available)"},
                                                     {3, "(Not a variable)"}, {4, "(Unknown or illegible data type)"},
                                                     {18, "(Collection)"}, {40, "(Collection)"}, {19, "(Illegal index)"},
                                                     {32, "NULL"}, {8, "v"}};
    for (const auto &[code, text] : messages)
        EXPECT_EQ(GetValueOrMsgForVariable(code, "v"), QString::fromUtf8(text)) << code;

    EXPECT_TRUE(AllResultsIsBad(""));
    EXPECT_TRUE(AllResultsIsBad("3;;2;;"));
    EXPECT_FALSE(AllResultsIsBad("3;;32;;"));
    EXPECT_FALSE(AllResultsIsBad("1;4;"));

    // A value holding ";" and a line break stays whole; a null has no length.
    const QList<BatchValue> values = ParseBatchValues({"a;", "b;dd.mm.yyyy", "c;"}, "0;4;32;;3;;", "!x;\ny");
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].value, "x;\ny");
    EXPECT_EQ(values[1].entry, "b;dd.mm.yyyy");
    EXPECT_EQ(values[1].value, "NULL");
    EXPECT_EQ(values[2].value, "(Not a variable)");
    EXPECT_THROW(ParseBatchValues({"a;"}, "0;9;", "!short"), Error);
    EXPECT_THROW(ParseBatchValues({"a;"}, "zero;1;", "!x"), Error);

    QStringList identifiers;
    QStringList names;
    EXPECT_TRUE(IsCollectionVariableWithExpr2("arr(i + j * i)", identifiers, names));
    EXPECT_EQ(identifiers, QStringList({"i;", "j;"}));
    EXPECT_EQ(names, QStringList({"arr(i + j * i)"}));
    EXPECT_FALSE(IsCollectionVariableWithExpr2("arr(12)", identifiers, names));
    EXPECT_FALSE(IsCollectionVariableWithExpr("plain"));
}

TEST(WatchValuesTest, SettingsTextsRoundTripAndOnlyACollectionTypeReadsAsCollection)
{
    ExtVarSettings record;
    record.type = "RowType";
    record.dataType = "employees";
    record.fields = {{true, "a", "number", "first\r\nline"}, {false, "b", "varchar2(10)", "x;y"}};
    const QString text = record.toText();
    EXPECT_EQ(text.count("MT_Fields="), 2);
    EXPECT_TRUE(text.contains("MT_Fields=True;a;number;first  line")) << "a comment stays on one line";
    ExtVarSettings back = ExtVarSettings::fromText(text);
    EXPECT_EQ(back.fields[1].comment, "x;y") << "the comment is the rest after three separators";
    back.fields[0].comment = record.fields[0].comment;
    EXPECT_EQ(back, record);

    const struct
    {
        const char *text;
        bool collection;
        TColType type;
        int n;
        bool count;
    } cases[] = {
        {"Type=Collection\nCollectionItemsType=7\nCollectionN=\nChBoxCollectionCount=1", true, ctMinMax, 0, true},
        {"Type=Collection\nCollectionItemsType=x\nCollectionN=5", true, ctAll, 5, false},
        {"Type=Collection\r\nCollectionItemsType=1\r\nCollectionN=3", true, ctFirst, 3, false},
        {"Type=RowType\nCollectionItemsType=2\nChBoxCollectionCount=1", false, ctLast, 0, true},
        {"CollectionItemsType=3", false, ctBetween, 0, false},
        {"CollectionCount", false, ctAll, 0, false},
        {"", false, ctAll, 0, false},
    };
    for (const auto &c : cases) {
        TCollectionSettings settings;
        EXPECT_EQ(GetCollectionSettings(QString::fromUtf8(c.text), settings), c.collection) << c.text;
        EXPECT_EQ(settings.ColType, c.type) << c.text;
        EXPECT_EQ(settings.sItem, c.n) << c.text;
        EXPECT_EQ(settings.ACount, c.count) << c.text;
    }
}
