#include "core/objects/ObjectKinds.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectKindsTest, EnumerationKeepsItsFixedOrdinals)
{
    EXPECT_EQ(ObjectTypeWjCount, 133);
    EXPECT_EQ(wjDatabase_Links, 10);
    EXPECT_EQ(wjPackageProcFunc, 50);
    EXPECT_EQ(wjTable, 80);
    EXPECT_EQ(wjViews, 100);
    EXPECT_EQ(wjGrantedToRoles, 110);
    EXPECT_EQ(wjVarRowTypeVariable, 120);
    EXPECT_EQ(wjPercentSymbolAfterSQL, 130);
}

TEST(ObjectKindsTest, KindTextsInEveryForm)
{
    EXPECT_EQ(GetObjectTypeAsTextLower(wjMaterialized_Views_Logs), "materialized views logs");
    EXPECT_EQ(GetObjectTypeAsTextUpper(wjPackage_Body), "PACKAGE BODY");
    EXPECT_EQ(GetObjectTypeAsTextInitCapsCase(wjPackage_Header, true), "Package specification");
    EXPECT_EQ(GetObjectTypeAsTextInitCapsCase(wjPackage_Header, false), "Package");
    EXPECT_EQ(GetObjectTypeAsText(wjType_Header, true), "TYPE specification");
    EXPECT_EQ(GetObjectTypeAsText(wjTable, true), "TABLE");
    EXPECT_EQ(GetObjectTypeAsText(wjExternal_Database), "database link");
    for (TObjectTypeWj withoutText : {wjColumns, wjPartitionedTable, wjTypes_Headers, wjQueryAlias, wjVarLocalType,
                                      wjProcFuncParams, wjPercentSymbolAfterColumn})
        EXPECT_EQ(GetObjectTypeAsTextUpper(withoutText), "") << withoutText;
    EXPECT_EQ(GetObjectTypeAsText(static_cast<TObjectTypeWj>(200)), "");
}

TEST(ObjectKindsTest, KindFromText)
{
    const std::pair<const char *, TObjectTypeWj> cases[] = {
        {"package body", wjPackage_Body},
        {"Tables", wjTables},
        {"MATERIALIZED VIEW LOGS", wjMaterialized_Views_Logs},
        {"PACKAGE HEADER", wjPackage_Header},
        {"table comment", wjTableComment},
        {"dbms_scheduler", wjDBMS_Scheduler},
        {"database link", wjDatabase_Link},
        {"", wjUnknown},
        {"TABLE ", wjUnknown},
        {"materialized views logs", wjUnknown},
    };
    for (const auto &[text, kind] : cases)
        EXPECT_EQ(GetObjectTypeFromText(QString::fromLatin1(text)), kind) << text;
}

TEST(ObjectKindsTest, NumericCodes)
{
    EXPECT_EQ(GetTextObjectType(2), wjTable);
    EXPECT_EQ(GetTextObjectType(92), wjSynonym2);
    EXPECT_EQ(GetTextObjectType(3), wjUnknown);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForCreate(42), wjExternal_Database);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForCreate(4), wjUnknown);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForAlter(98), wjPackage_Body);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForDrop(158), wjDirectory);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForAnalyze(64), wjCluster);
    EXPECT_EQ(GetWjObjectTypeFromSQLTypeForAnalyze(1), wjUnknown);
}

TEST(ObjectKindsTest, PictureIndexes)
{
    const std::tuple<TObjectTypeWj, TObjectStateWj, int> cases[] = {
        {wjUser, oswjExpired, 206},          {wjUser, oswjLockedAndExpired, 71}, {wjTable, oswjInvalid, -1},
        {wjTables, oswjNormal, 0},           {wjReferences, oswjNormal, 0},      {wjClustersForTablespace, oswjNormal, 0},
        {wjTable, oswjNormal, 2},            {wjJava_Source, oswjNormal, 146},   {wjExternalTable, oswjNormal, 212},
        {wjProfile, oswjNormal, -1},         {wjVarCursor, oswjNormal, -1},      {wjTrigger, oswjDisableAndInvalid, 63},
        {wjJob, oswjDisable, 214},           {wjTables, oswjInvalid, -1},
    };
    for (const auto &[kind, state, index] : cases)
        EXPECT_EQ(GetObjectDefImageIndex(kind, state), index) << kind << " " << state;
}

TEST(ObjectKindsTest, FolderItemAndSpecificationBodyConversions)
{
    EXPECT_EQ(GetWjObjectChildrens(wjPackages_Bodies), wjPackage_Body);
    EXPECT_EQ(GetWjObjectChildrens(wjIndexes), wjUnknown);
    EXPECT_EQ(GetWjObjectChildrens(wjTable), wjUnknown);
    EXPECT_EQ(GetWjObjectCommon(wjPackage_Body, false), wjPackage_Body);
    EXPECT_EQ(GetWjObjectCommon(wjPackage_Body, true), wjPackage);
    EXPECT_EQ(GetWjObjectCommon(wjType_Header, true), wjType);
    EXPECT_EQ(GetWjObjectCommon(wjTable, true), wjTable);
    EXPECT_EQ(GetWjObjectHeader(wjType), wjType_Header);
    EXPECT_EQ(GetWjObjectBody(wjPackage), wjPackage_Body);
    EXPECT_EQ(GetWjObjectBody(wjView), wjView);
}

} // namespace
