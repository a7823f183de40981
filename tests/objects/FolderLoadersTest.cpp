#include "core/objects/ObjectKinds.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "objects/browser/FolderLoaders.h"

#include <gtest/gtest.h>

namespace {

FolderLoaders loadersFor(const QString &ownerChoice, int version = 19)
{
    BrowserContext context;
    context.user = QStringLiteral("DEMO");
    context.ownerChoice = ownerChoice;
    context.oracleVersion = version;
    return FolderLoaders(context, [](const QString &name) { return BuiltInTexts().GetText(name); });
}

LoadTarget folder(TObjectTypeWj kind)
{
    LoadTarget target;
    target.node.ObjectType = kind;
    return target;
}

LoadTarget relation(TObjectTypeWj kind, TObjectTypeWj parentKind, const QString &owner, const QString &name)
{
    LoadTarget target = folder(kind);
    target.parent.ObjectType = parentKind;
    target.parent.ObjectOwner = owner;
    target.parent.ObjectName = name;
    return target;
}

FolderLoadResult rows(const QStringList &columns, const QList<QVariantList> &values)
{
    FolderLoadResult result;
    result.results.append(FolderRows{columns, values});
    result.usedFallback.append(false);
    return result;
}

} // namespace

TEST(FolderLoadersTest, OwnerChoiceDecidesViewsFilterAndOrder)
{
    struct Case
    {
        QString owner;
        std::optional<QString> userNode;
        const char *contains;
        const char *lacks;
    };
    const Case cases[] = {
        {kCurrentUserEntry, {}, "select 'DEMO' owner, table_name", "decode(owner"},
        {kCurrentUserEntry, {}, "from sys.user_tables", "and owner ="},
        {kAllUsersEntry, {}, "from sys.all_tables", "and owner ="},
        {kAllUsersEntry, {}, "order by decode(owner, user, 0, 1), 1, 2", "'DEMO'"},
        {QStringLiteral("O'NEIL"), {}, "and owner = 'O''NEIL' ", "user_tables"},
        {kCurrentUserEntry, QStringLiteral("HR"), "and owner = 'HR' ", "user_tables"},
    };
    for (const Case &c : cases) {
        LoadTarget target = folder(wjTables);
        target.userNode = c.userNode;
        const QString sql = loadersFor(c.owner).plan(target).steps.first().query.sql;
        EXPECT_TRUE(sql.contains(QLatin1String(c.contains))) << qPrintable(c.owner) << ": " << qPrintable(sql);
        EXPECT_FALSE(sql.contains(QLatin1String(c.lacks))) << qPrintable(c.owner) << ": " << qPrintable(sql);
    }
}

TEST(FolderLoadersTest, PlainObjectFoldersBindTheirKindAndFallBackFromDbaObjects)
{
    BrowserContext context;
    context.user = QStringLiteral("DEMO");
    context.ownerChoice = kAllUsersEntry;
    context.dbaObjectsAvailable = true;
    const FolderLoaders loaders(context, [](const QString &name) { return BuiltInTexts().GetText(name); });
    const FolderLoad load = loaders.plan(folder(wjViews));
    ASSERT_EQ(load.steps.size(), 1);
    const FolderStep &step = load.steps.first();
    EXPECT_TRUE(step.query.sql.contains(QLatin1String("from sys.dba_objects where object_type = :t")));
    EXPECT_EQ(step.query.params.value(QStringLiteral("t")).toString(), QStringLiteral("VIEW"));
    ASSERT_TRUE(step.fallback);
    EXPECT_TRUE(step.fallback->sql.contains(QLatin1String("sys.all_objects")));
    EXPECT_EQ(step.rule, FolderFallback::DbaObjects);

    const FolderLoad packages = loadersFor(kCurrentUserEntry).plan(folder(wjPackages));
    EXPECT_TRUE(packages.steps.first().query.sql.contains(QLatin1String("min(status)")));
    EXPECT_TRUE(packages.steps.first().query.sql.contains(QLatin1String("group by object_name")));
    EXPECT_EQ(loadersFor(kCurrentUserEntry).plan(folder(wjTriggers)).steps.size(), 2);
}

TEST(FolderLoadersTest, LinkedFoldersReadThroughTheirLink)
{
    LoadTarget target = folder(wjViews);
    target.node.ObjectDBLink = QStringLiteral("@REMOTE");
    EXPECT_TRUE(loadersFor(kAllUsersEntry).plan(target).steps.first().query.sql.contains(
        QLatin1String("sys.all_objects@REMOTE where")));

    LoadTarget columns = relation(wjColumns, wjTable, QStringLiteral("HR"), QStringLiteral("EMP"));
    columns.node.ObjectDBLink = QStringLiteral("@REMOTE");
    const FolderQuery query = loadersFor(kAllUsersEntry).plan(columns).steps.first().query;
    EXPECT_TRUE(query.sql.contains(QLatin1String("all_tab_columns@REMOTE")));
    EXPECT_EQ(query.params.value(QStringLiteral("o")).toString(), QStringLiteral("HR"));
    EXPECT_EQ(query.params.value(QStringLiteral("n")).toString(), QStringLiteral("EMP"));
}

TEST(FolderLoadersTest, NotConnectedPlansNothing)
{
    const FolderLoaders loaders(BrowserContext{}, [](const QString &) { return QString(); });
    EXPECT_TRUE(loaders.plan(folder(wjTables)).isEmpty());
}

TEST(FolderLoadersTest, TablePicturesFollowTheirNatureButTheKindStaysTable)
{
    const QStringList columns = {"OWNER", "TABLE_NAME", "TEMPORARY", "IOT_TYPE", "PARTITIONED", "TABLESPACE_NAME",
                                 "LOGGING", "PCT_FREE", "PCT_USED", "INI_TRANS", "MAX_TRANS"};
    const auto table = [](const char *name, const char *temp, const char *iot, const char *part,
                          const char *tablespace) {
        return QVariantList{"DEMO", name, temp, iot, part, tablespace, "YES", "10", "0", "1", "255"};
    };
    const QList<NodeSpec> nodes = loadersFor(kCurrentUserEntry)
                                      .nodes(folder(wjTables),
                                             rows(columns, {table("T1", "N", "", "NO", "USERS"),
                                                            table("T2", "Y", "", "NO", ""),
                                                            table("T3", "N", "IOT", "YES", "USERS"),
                                                            QVariantList{"HR", "EXT", "N", "", "NO", "", "YES", "0",
                                                                         "0", "0", "0"}}));
    ASSERT_EQ(nodes.size(), 4);
    for (const NodeSpec &node : nodes)
        EXPECT_EQ(node.kind, wjTable);
    EXPECT_EQ(nodes[0].imageIndex, -1);
    EXPECT_EQ(nodes[1].imageIndex, GetObjectDefImageIndex(wjTemporaryTable, oswjNormal));
    EXPECT_EQ(nodes[2].imageIndex, GetObjectDefImageIndex(wjPartitionedIndOrgTable, oswjNormal));
    EXPECT_EQ(nodes[3].imageIndex, GetObjectDefImageIndex(wjExternalTable, oswjNormal));
    EXPECT_EQ(nodes[0].caption, QStringLiteral("T1"));
    EXPECT_EQ(nodes[3].caption, QStringLiteral("HR.EXT"));
}

TEST(FolderLoadersTest, TriggerStatesCombineStatusAndDisabledList)
{
    FolderLoadResult result = rows({"OWNER", "OBJECT_NAME", "STATUS"},
                                   {{"DEMO", "T_OK", "VALID"}, {"DEMO", "T_OFF", "VALID"}, {"DEMO", "T_BAD", "INVALID"}});
    result.results.append(FolderRows{{"OWNER", "TRIGGER_NAME"}, {{"DEMO", "T_OFF"}, {"demo", "t_bad"}}});
    result.usedFallback.append(false);
    const QList<NodeSpec> nodes = loadersFor(kCurrentUserEntry).nodes(folder(wjTriggers), result);
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].state, oswjNormal);
    EXPECT_EQ(nodes[1].state, oswjDisable);
    EXPECT_EQ(nodes[2].state, oswjDisableAndInvalid);
}

TEST(FolderLoadersTest, RelationFoldersFillTheirRecords)
{
    const FolderLoaders loaders = loadersFor(kCurrentUserEntry);
    const QList<NodeSpec> columns = loaders.nodes(
        relation(wjColumns, wjTable, "DEMO", "EMPLOYEES"),
        rows({"COLUMN_NAME", "DATA_TYPE", "DATA_PRECISION", "DATA_SCALE", "DATA_LENGTH", "CHAR_COL_DECL_LENGTH",
              "CHAR_USED", "CHAR_LENGTH"},
             {{"EMPLOYEE_ID", "NUMBER", 6, 0, 22, QVariant(), QVariant(), 0}}));
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns[0].caption, QStringLiteral("EMPLOYEE_ID   number(6)"));
    EXPECT_EQ(columns[0].data.ObjectDopInf, QStringLiteral("DEMO.EMPLOYEES"));

    const QList<NodeSpec> keys = loaders.nodes(relation(wjForeignKeysForObject, wjTable, "DEMO", "EMPLOYEES"),
                                               rows({"CONSTRAINT_NAME", "STATUS"}, {{"EMP_DEPT_FK", "ENABLED"}}));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].kind, wjConstraint);
    EXPECT_EQ(keys[0].data.ObjectParent, QStringLiteral("DEMO.EMPLOYEES"));
    EXPECT_EQ(keys[0].data.ObjectDopInf, QStringLiteral("R_EMPLOYEES"));

    // References skip the object itself.
    const QList<NodeSpec> references =
        loaders.nodes(relation(wjReferences, wjView, "DEMO", "V"),
                      rows({"REFERENCED_OWNER", "REFERENCED_NAME", "REFERENCED_TYPE", "STATUS"},
                           {{"DEMO", "V", "VIEW", "VALID"}, {"DEMO", "EMPLOYEES", "TABLE", "VALID"}}));
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(references[0].kind, wjTable);
}

TEST(FolderLoadersTest, RecycleBinCaptionsCarryTheOwnerWhenOthersAreShown)
{
    FolderLoadResult dba = rows({"ORIGINAL_NAME", "OBJECT_NAME", "OWNER"}, {{"EMP", "BIN$abc==$0", "HR"}});
    const QList<NodeSpec> nodes = loadersFor(kAllUsersEntry).nodes(folder(wjRecycle_Bin), dba);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].caption, QStringLiteral("HR.EMP  -  BIN$abc==$0"));
    EXPECT_EQ(nodes[0].data.ObjectName, QStringLiteral("\"BIN$abc==$0\""));

    FolderLoadResult own = rows({"ORIGINAL_NAME", "OBJECT_NAME"}, {{"EMP", "BIN$x$0"}});
    own.usedFallback[0] = true;
    const QList<NodeSpec> mine = loadersFor(kCurrentUserEntry).nodes(folder(wjRecycle_Bin), own);
    EXPECT_EQ(mine[0].data.ObjectOwner, QStringLiteral("DEMO"));
    EXPECT_EQ(mine[0].caption, QStringLiteral("EMP  -  BIN$x$0"));
}

TEST(FolderLoadersTest, FixedFoldersOfATable)
{
    LoadTarget table = folder(wjTable);
    table.node.ObjectDBLink = QStringLiteral("@L");
    const QList<NodeSpec> children = loadersFor(kCurrentUserEntry).fixedChildren(table);
    ASSERT_EQ(children.size(), 12);
    EXPECT_EQ(children.first().caption, QStringLiteral("Columns"));
    EXPECT_EQ(children.last().kind, wjGrantedToRoles);
}

TEST(FolderLoadersTest, MacroReplacementKeepsLongerNames)
{
    EXPECT_EQ(replaceMacro(QStringLiteral("a &o &owner &o"), QStringLiteral("o"), QStringLiteral("X")),
              QStringLiteral("a X &owner X"));
    EXPECT_EQ(sqlStringLiteral(QStringLiteral("O'NEIL")), QStringLiteral("'O''NEIL'"));
}
