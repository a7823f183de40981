/*
 * Pins down which kinds of object each menu command accepts. The totals notice a kind added to or
 * lost from a set, and the single checks settle kinds where neighbouring rules differ, which a
 * total alone could not show.
 */
#include "core/objects/ObjectKinds.h"
#include "core/objects/TtnData.h"
#include "objects/menu/MenuOperationForObjectType.h"

#include <gtest/gtest.h>

namespace {

// Walks the enumeration by number, which requires the kinds to run without gaps from 0 to
// ObjectTypeWjCount - 1.
int acceptedCount(bool (*predicate)(TObjectTypeWj))
{
    int count = 0;
    for (int kind = 0; kind < ObjectTypeWjCount; ++kind)
        count += predicate(TObjectTypeWj(kind)) ? 1 : 0;
    return count;
}

} // namespace

TEST(MenuRulesTest, EachPredicateAcceptsItsSetOfKinds)
{
    // A new kind of object may change several of these totals at once.
    EXPECT_EQ(acceptedCount(CheckMenuItem_New), 66);
    EXPECT_EQ(acceptedCount(CheckMenuItem_Open), 43);
    EXPECT_EQ(acceptedCount(CheckMenuItem_Drop), 37);
    EXPECT_EQ(acceptedCount(CheckMenuItem_ShowCountInObjectsTree), 39);
    EXPECT_EQ(acceptedCount(CheckMenuItem_Truncate), 5);
    EXPECT_EQ(acceptedCount(CheckMenuItem_FindUsage), 50);
}

TEST(MenuRulesTest, EdgesBetweenNeighbouringKinds)
{
    // A column can be opened but not dropped.
    EXPECT_TRUE(CheckMenuItem_Open(wjColumn));
    EXPECT_FALSE(CheckMenuItem_Drop(wjColumn));
    EXPECT_FALSE(CheckMenuItem_New(wjTemporaryTable));
    // The scheduler's objects are made by their editors.
    for (const TObjectTypeWj kind : {wjChains, wjJobs, wjJob, wjJob_Classes, wjJob_Class, wjPrograms, wjProgram})
        EXPECT_TRUE(CheckMenuItem_New(kind)) << qPrintable(GetObjectTypeAsTextUpper(kind));
    // External tables pass for truncating, yet not for analyzing or for an error log table.
    EXPECT_TRUE(CheckMenuItem_Truncate(wjExternalTable));
    EXPECT_FALSE(CheckMenuItem_Analyze(wjExternalTable));
    EXPECT_FALSE(CheckMenuItem_Create_dbms_ErrLog_Table(wjExternalTable));
    EXPECT_TRUE(CheckMenuItem_Analyze(wjIndex));
    EXPECT_FALSE(CheckMenuItem_ShowCountInObjectsTree(wjDBMS_Scheduler));
    EXPECT_FALSE(CheckMenuItem_Open(wjUnknown));
    // Not connected, the version reads as the newest, so tables may be dropped with purge.
    EXPECT_TRUE(CheckMenuItem_DropWithPurge(wjTable));
    EXPECT_FALSE(CheckMenuItem_DropWithPurge(wjView));
}

TEST(MenuRulesTest, OnlyPipelinedFunctionsAreQueriedLikeTables)
{
    TtnData function;
    function.ObjectType = wjFunction;
    // Without the pipelined mark a function is refused; the text set below must keep its spelling.
    EXPECT_FALSE(CheckMenuItem_QueryPlus(function));
    function.ObjectDopInf = QStringLiteral("PIPLINED=YES");
    EXPECT_TRUE(CheckMenuItem_QueryPlus(function));
    TtnData view;
    view.ObjectType = wjView;
    EXPECT_TRUE(CheckMenuItem_QueryPlus(view));
}
