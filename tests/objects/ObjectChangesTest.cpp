/*
 * Checks which browser menu items a selection offers, which SQL text is built for each change to a
 * database object, and what happens when those changes run against the demo session. The plain
 * tests call functions that return strings or sets and compare them exactly, including spaces and
 * line breaks. The fixture tests share state from the session: the answer given to questions must
 * be set and errors staged before the action, and afterwards the shown messages, the journal of
 * executed statements and the data are examined. Tests for copying and for index-organized tables
 * also install their own dialog and window services, which have to be removed again at the end.
 */
#include "core/errors/Error.h"
#include "core/objects/ObjectKinds.h"
#include "objects/browser/BrowserMenuRules.h"
#include "objects/browser/MaintenanceStatements.h"
#include "core/services/ObjectEditorDialogServices.h"
#include "objects/operations/ChangeToIot.h"
#include "objects/operations/ObjectChanges.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/TFrmAnalyzeAdvanced.h"
#include "objects/operations/TFrmRecordCount.h"
#include "objects/operations/TFrmRenameCopy.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/objects/TextWindows.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>

namespace {

// The picture is computed from the type and state as well, because some menu rules look at
// ImageIndex and not at ObjectType. A test that wants the two to disagree overwrites ImageIndex
// afterwards.
TtnData node(TObjectTypeWj type, const QString &owner = QStringLiteral("DEMO"), const QString &name = QStringLiteral("X"),
             TObjectStateWj state = oswjNormal)
{
    TtnData d;
    d.ObjectType = type;
    d.ObjectOwner = owner;
    d.ObjectName = name;
    d.ObjectState = state;
    d.ImageIndex = GetObjectDefImageIndex(type, state);
    return d;
}

QSet<QString> visible(const QList<TtnData> &selection, int version = 19, bool everythingThere = true)
{
    BrowserMenuContext context;
    context.oracleVersion = version;
    // One flag drives all six features, so passing false shows which items depend on their window
    // being available. readOnlyItems keeps its default here and is set by hand where it matters.
    context.explainPlan = context.links = context.copyObject = context.changeToIot = context.exportData =
        context.createSynonym = everythingThere;
    return VisibleBrowserMenuItems(selection, context);
}

} // namespace

TEST(BrowserMenuRulesTest, ItemsFollowTheFirstNodeOrAnyNode)
{
    EXPECT_TRUE(visible({}).isEmpty());

    // The same two nodes are used in both orders. miTruncate1 appears with the table first and is
    // gone with the view first, so it follows the first node, while miAnalyze1 survives the swap.
    const QSet<QString> tableThenView = visible({node(wjTable), node(wjView)});
    for (const char *name : {"miOpen", "miExplainPlan", "miTruncate1", "miOther", "miDDL1", "miRecordCount1", "miDrop"})
        EXPECT_TRUE(tableThenView.contains(QLatin1String(name))) << name;
    const QSet<QString> viewThenTable = visible({node(wjView), node(wjTable)});
    EXPECT_FALSE(viewThenTable.contains(QStringLiteral("miTruncate1")));
    EXPECT_TRUE(viewThenTable.contains(QStringLiteral("miAnalyze1"))); // any node qualifies
    EXPECT_FALSE(visible({node(wjTrigger)}).contains(QStringLiteral("miOther")));
    EXPECT_TRUE(visible({node(wjIndex)}).contains(QStringLiteral("miOther"))); // through Rebuild

    // miCompare needs a pair of tables. An index-organized table counts as one, but a lone table
    // or a table with a view does not qualify.
    EXPECT_TRUE(visible({node(wjTable), node(wjIndOrgTable)}).contains(QStringLiteral("miCompare")));
    EXPECT_FALSE(visible({node(wjTable), node(wjView)}).contains(QStringLiteral("miCompare")));
    EXPECT_FALSE(visible({node(wjTable)}).contains(QStringLiteral("miCompare")));

    EXPECT_FALSE(visible({node(wjTable)}).contains(QStringLiteral("miView")));
    // Nothing but readOnlyItems is switched on, so miViewData cannot come from one of the feature
    // flags.
    BrowserMenuContext readOnly;
    readOnly.readOnlyItems = true;
    EXPECT_TRUE(VisibleBrowserMenuItems({node(wjTable)}, readOnly).contains(QStringLiteral("miViewData")));
}

TEST(BrowserMenuRulesTest, VersionsAndPicturesGateTheirItems)
{
    struct Case
    {
        int version;
        bool purge;
        bool cascade;
    };
    // The purge item is absent at 9 and present at 11. The cascading truncate is still absent at
    // 11 and appears at 12, so the two items have separate version limits.
    for (const Case &c : {Case{9, false, false}, Case{11, true, false}, Case{12, true, true}}) {
        const QSet<QString> items = visible({node(wjTable)}, c.version);
        EXPECT_EQ(items.contains(QStringLiteral("miDropWithPurge")), c.purge) << c.version;
        EXPECT_EQ(items.contains(QStringLiteral("miTruncateCascade1")), c.cascade) << c.version;
    }
    // The type stays wjTable and only the picture is that of an index-organized table. Hiding
    // miChangeToIOT1 here therefore depends on ImageIndex, and a rule rewritten to test ObjectType
    // alone would fail.
    TtnData iot = node(wjTable);
    iot.ImageIndex = GetObjectDefImageIndex(wjIndOrgTable, oswjNormal);
    EXPECT_FALSE(visible({iot}).contains(QStringLiteral("miChangeToIOT1")));
    EXPECT_TRUE(visible({node(wjTable)}).contains(QStringLiteral("miChangeToIOT1")));
    // Items of windows not there yet stay hidden.
    EXPECT_FALSE(visible({node(wjTable)}, 19, false).contains(QStringLiteral("miLinks")));
    EXPECT_FALSE(visible({node(wjTable)}, 19, false).contains(QStringLiteral("miCopyObject1")));
    EXPECT_FALSE(visible({node(wjTable)}, 19, false).contains(QStringLiteral("miCreateSynonym1")));
    EXPECT_TRUE(visible({node(wjTable)}).contains(QStringLiteral("miCreateSynonym1")));
}

TEST(BrowserMenuRulesTest, StatesOfferRecompileEnableAndDisable)
{
    // The combined state has to satisfy both rules at once: invalid offers Recompile, and disabled
    // offers Enable in place of Disable. Owner and name are empty because these rules need just
    // the type and state.
    const QSet<QString> disabledInvalid = visible({node(wjTrigger, {}, {}, oswjDisableAndInvalid)});
    EXPECT_TRUE(disabledInvalid.contains(QStringLiteral("miRecompile1")));
    EXPECT_TRUE(disabledInvalid.contains(QStringLiteral("miEnable")));
    EXPECT_FALSE(disabledInvalid.contains(QStringLiteral("miDisabled")));
    const QSet<QString> invalidView = visible({node(wjView, {}, {}, oswjInvalid)});
    EXPECT_TRUE(invalidView.contains(QStringLiteral("miRecompile1")));
    EXPECT_FALSE(invalidView.contains(QStringLiteral("miDisabled")));
    // The constraint is the second node, so this fails if the rule for miDisabled looks at the
    // first node alone.
    EXPECT_TRUE(visible({node(wjFunction), node(wjConstraint)}).contains(QStringLiteral("miDisabled")));
    EXPECT_TRUE(visible({node(wjRecycle_Bin_Table)}).contains(QStringLiteral("miRestore")));
    // A table inside the recycle bin can be restored, but the node for the bin itself cannot.
    EXPECT_FALSE(visible({node(wjRecycle_Bin)}).contains(QStringLiteral("miRestore")));
}

TEST(ObjectChangesTest, DropStatementsNameEachKindAsItsStatementNeeds)
{
    TtnData constraint = node(wjConstraint, QStringLiteral("DEMO"), QStringLiteral("VL_PK"));
    struct Case
    {
        TObjectTypeWj type;
        QString owner;
        QString name;
        // Carries the constraint's table behind a two-character prefix: "P_Visitor Log" leads to
        // alter table DEMO."Visitor Log". It is empty for the other kinds listed here.
        QString procFunc;
        // Takes effect for the table row. The view row sets it too, and its expected statement has
        // no purge.
        bool purge;
        QString expected;
    };
    // Names are quoted only when they need it: REMOTE stays bare, REMOTE.WORLD is quoted as one
    // name because of its dot, and "Odd", which arrives with quotes, is not quoted twice. The
    // owner PUBLIC turns into the keyword public. For the job, Nightly's is first quoted as an
    // identifier and then has its apostrophe doubled, since the whole name sits inside a PL/SQL
    // string literal.
    const QList<Case> cases = {
        {wjDatabase_Link, "PUBLIC", "REMOTE.WORLD", {}, false, "drop public DATABASE LINK \"REMOTE.WORLD\""},
        {wjDatabase_Link, {}, "REMOTE", {}, false, "drop DATABASE LINK REMOTE"},
        {wjConstraint, "DEMO", "VL_PK", "P_Visitor Log", false, "alter table DEMO.\"Visitor Log\" drop constraint VL_PK"},
        {wjMaterialized_View_Log, "SCOTT", "EMP", {}, false, "drop MATERIALIZED VIEW LOG ON SCOTT.EMP"},
        {wjJob, "DEMO", "Nightly's", {}, false, "begin DBMS_SCHEDULER.DROP_JOB ('DEMO.\"Nightly''s\"'); end;"},
        {wjSchedule, "DEMO", "DAILY", {}, false, "begin DBMS_SCHEDULER.DROP_SCHEDULE ('DEMO.DAILY'); end;"},
        {wjDBMS_Job, "DEMO", "42", {}, false, "begin DBMS_JOB.REMOVE(42); end;"},
        {wjTable, "DEMO", "Visitor Log", {}, true, "drop TABLE DEMO.\"Visitor Log\" purge"},
        {wjView, "DEMO", "\"Odd\"", {}, true, "drop VIEW DEMO.\"Odd\""},
        {wjUser, {}, "SCOTT", {}, false, "drop USER SCOTT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DropObjectStatement(c.type, c.owner, c.name, c.procFunc, c.purge), c.expected) << c.expected.toStdString();
    // The job number goes into the block without quotes, so text that is not a number must throw
    // Error and not become part of the statement.
    EXPECT_THROW(DropObjectStatement(wjDBMS_Job, {}, QStringLiteral("1; drop"), {}, false), Error);
}

TEST(ObjectChangesTest, MaintenanceStatementsAndNewStates)
{
    TtnData constraint = node(wjConstraint, QStringLiteral("DEMO"), QStringLiteral("vl_pk"));
    // The parent arrives as owner.table without quotes. The statement builder has to split it at
    // the dot and quote each part on its own, giving DEMO."Visitor Log".
    constraint.ObjectParent = QStringLiteral("DEMO.Visitor Log");
    const std::optional<StateChange> disable = EnableDisableChange(constraint, false);
    ASSERT_TRUE(disable);
    EXPECT_EQ(disable->statement, QStringLiteral("ALTER TABLE DEMO.\"Visitor Log\" DISABLE CONSTRAINT \"vl_pk\""));
    EXPECT_EQ(disable->state, oswjDisable);
    EXPECT_FALSE(EnableDisableChange(constraint, true)); // already enabled
    constraint.ObjectParent = QStringLiteral("DEPARTMENTS"); // a reference row names the table alone
    // With no dot in the parent, the owner comes from the constraint node itself, hence
    // DEMO.DEPARTMENTS.
    EXPECT_TRUE(EnableDisableChange(constraint, false)->statement.startsWith(QStringLiteral("ALTER TABLE DEMO.DEPARTMENTS ")));

    // Enabling removes only the disabled half of the state. A trigger that was disabled and
    // invalid ends as invalid, so it still needs compiling.
    const std::optional<StateChange> trigger = EnableDisableChange(node(wjTrigger, "DEMO", "T", oswjDisableAndInvalid), true);
    EXPECT_EQ(trigger->statement, QStringLiteral("ALTER TRIGGER  DEMO.T ENABLE"));
    EXPECT_EQ(trigger->state, oswjInvalid);
    EXPECT_EQ(EnableDisableChange(node(wjJob, "DEMO", "J"), false)->statement,
              QStringLiteral("begin dbms_scheduler.disable('DEMO.J'); end;"));
    // An empty result also covers kinds that can be neither enabled nor disabled, so callers must
    // test the optional before reading it.
    EXPECT_FALSE(EnableDisableChange(node(wjTable), false));

    // With no part named, a package body yields two statements. The specification comes first
    // because the body is compiled against it.
    EXPECT_EQ(CompileStatements(node(wjPackage_Body, "SCOTT", "P"), false, wjUnknown),
              QStringList({"ALTER PACKAGE SCOTT.P COMPILE SPECIFICATION", "ALTER PACKAGE SCOTT.P COMPILE BODY"}));
    // Naming wjPackage_Body as the part narrows the list to the body, and DEBUG has to stand
    // before BODY.
    EXPECT_EQ(CompileStatements(node(wjPackageProcFunc, "SCOTT", "P"), true, wjPackage_Body),
              QStringList({"ALTER PACKAGE SCOTT.P COMPILE DEBUG BODY"}));
    // The debug flag is true here, yet the trigger's statement carries no DEBUG.
    EXPECT_EQ(CompileStatements(node(wjTrigger, "SCOTT", "T"), true, wjUnknown), QStringList({"ALTER TRIGGER SCOTT.T COMPILE"}));
    EXPECT_EQ(CompileStatements(node(wjSynonym, "PUBLIC", "S"), false, wjUnknown),
              QStringList({"ALTER PUBLIC SYNONYM S COMPILE"}));
    // Compiling clears the invalid half and leaves the disabled half, the mirror image of
    // enabling.
    EXPECT_EQ(CompiledState(oswjDisableAndInvalid), oswjDisable);
    EXPECT_EQ(CompiledState(oswjInvalid), oswjNormal);

    // The object's name is the quoted recycle bin name, while ObjectDopInf holds the name the
    // table had before. Restoring under that earlier name needs no rename clause; a different name
    // adds one.
    TtnData dropped = node(wjRecycle_Bin_Table, "DEMO", "\"BIN$abc==$0\"");
    dropped.ObjectDopInf = QStringLiteral("EMP");
    EXPECT_EQ(RestoreStatement(dropped, QStringLiteral("EMP")), QStringLiteral("flashback table DEMO.\"BIN$abc==$0\" to before drop"));
    EXPECT_EQ(RestoreStatement(dropped, QStringLiteral("emp_old")),
              QStringLiteral("flashback table DEMO.\"BIN$abc==$0\" to before drop rename to emp_old"));
    // The new name is placed in the statement as typed, so anything that does not read as a name
    // must throw.
    EXPECT_THROW(RestoreStatement(dropped, QStringLiteral("x; drop table y")), Error);
    EXPECT_EQ(PurgeTableStatement(dropped), QStringLiteral("purge table DEMO.\"BIN$abc==$0\""));
}

TEST(ObjectChangesTest, AnalyzeStatementFollowsTheOptions)
{
    AnalyzeOptions options;
    options.method = AnalyzeOptions::EstimateStatistics;
    options.add = true;
    options.addFor = AnalyzeOptions::ForAllIndexes;
    options.sampleSize = QStringLiteral("10");
    EXPECT_EQ(AnalyzeAdvancedStatement(QStringLiteral("TABLE"), AnalyzeObjectName("SCOTT", "Emp", "DEMO"), options, ";"),
              QStringLiteral("Analyze table SCOTT.\"Emp\"\r\nestimate statistics\r\nfor all indexes\r\nsample 10 percent;"));
    // Resetting the options keeps the sample size and the index clause of the first case out of
    // this one.
    options = {};
    options.method = AnalyzeOptions::ValidateStructure;
    EXPECT_EQ(AnalyzeAdvancedStatement(QStringLiteral("INDEX"), AnalyzeObjectName("DEMO", "I", "DEMO"), options, "\r\n/"),
              QStringLiteral("Analyze index I\r\nvalidate structure\r\n/"));
    // A semicolon goes together with the blanks and line breaks after it. For a slash on its own
    // line, the line break before it stays.
    EXPECT_EQ(StatementWithoutTerminator(QStringLiteral("analyze table t compute statistics; \r\n")),
              QStringLiteral("analyze table t compute statistics"));
    EXPECT_EQ(StatementWithoutTerminator(QStringLiteral("x\r\n/\r\n")), QStringLiteral("x\r\n"));
}

class ObjectChangesDemoTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        // ProtDropCmd is changed through these settings by one of the tests, so they are cleared
        // before the session is taken down and cannot influence the next test.
        ActiveConnectionSettings().ClearSettings();
        DemoMainSession::TearDown();
    }

    // The name is bound and compared exactly, so it must be given in the dictionary's case, which
    // is upper case for names created without quotes.
    bool tableExists(const QString &name)
    {
        return !SelectSQLCommandDM(QStringLiteral("select table_name from all_tables where owner = 'DEMO' and table_name = :n"),
                                   {QStringLiteral("n")}, {name})
                    .isEmpty();
    }

    // Matching ignores case and finds the pattern anywhere unless it is anchored. The filter keeps
    // the journal's order, which is what lets tests take last() as the most recent statement.
    QStringList journalMatching(const QString &pattern)
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }

    void stageError(const QString &pattern, int code) { DemoMainSession::stageError(pattern, code, QStringLiteral("staged")); }
};

TEST_F(ObjectChangesDemoTest, DroppingAReferencedTableAsksThenCascades)
{
    // Answering No must return false and leave the table alone. The same call with Yes repeats the
    // drop with cascade constraints, placed before purge.
    answer = mrNo;
    EXPECT_FALSE(DropObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS"), {}, false));
    EXPECT_EQ(messages, QStringList({"Unique/primary keys in DEPARTMENTS referenced by foreign keys.\r\n"
                                     "Drop DEPARTMENTS and referencing foreign keys?"}));
    EXPECT_TRUE(tableExists(QStringLiteral("DEPARTMENTS")));
    answer = mrYes;
    EXPECT_TRUE(DropObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS"), {}, true));
    EXPECT_EQ(journalMatching("^drop TABLE").last(), QStringLiteral("drop TABLE DEMO.DEPARTMENTS cascade constraints purge"));
    EXPECT_FALSE(tableExists(QStringLiteral("DEPARTMENTS")));
}

TEST_F(ObjectChangesDemoTest, StagedErrorsRetryTheirOwnWay)
{
    answer = mrYes;
    // The first error makes the drop ask and try again with cascade. The second hits that retry
    // and must reach the caller, not start another round.
    stageError("^drop USER", 1922);
    stageError("^drop user SCOTT cascade", 1031); // the retry's own failure ends the action
    EXPECT_THROW(DropObject(wjUser, {}, QStringLiteral("SCOTT"), {}, false), std::exception);
    // Both statements failed and both are in the journal, so a count of two means exactly one
    // retry.
    EXPECT_EQ(journalMatching("drop user").size(), 2);

    // The user drop above left its question in the list, which would spoil the check below that
    // the package drop asks nothing.
    messages.clear();
    // After error 4043 on the package, the drop goes on to the package body by itself. The
    // scripted response lets that one statement succeed.
    stageError("^drop PACKAGE DEMO.P$", 4043);
    ScriptedResponse ok;
    ok.pattern = QRegularExpression(QStringLiteral("^drop PACKAGE BODY DEMO.P$"));
    ok.times = 1;
    database->responses().add(ok);
    EXPECT_TRUE(DropObject(wjPackage, QStringLiteral("DEMO"), QStringLiteral("P"), {}, false));
    EXPECT_TRUE(messages.isEmpty()); // no question for a missing body

    // The $ keeps the staged error away from the retry, whose text goes on with cascade. The Yes
    // set at the top of the test still answers the question.
    stageError("drop constraint EMP_DEPT_FK$", 2273);
    ScriptedResponse cascade;
    cascade.pattern = QRegularExpression(QStringLiteral("drop constraint EMP_DEPT_FK cascade$"));
    cascade.times = 1;
    database->responses().add(cascade);
    EXPECT_TRUE(DropObject(wjConstraint, QStringLiteral("DEMO"), QStringLiteral("EMP_DEPT_FK"), QStringLiteral("R_EMPLOYEES"), false));
    EXPECT_EQ(messages.last(), QStringLiteral("DEMO.EMP_DEPT_FK is referenced by some foreign keys.\r\n"
                                              "Drop DEMO.EMP_DEPT_FK and referencing foreign keys?"));
}

TEST_F(ObjectChangesDemoTest, AnotherUsersPrivateLinkIsNotDroppedInItsPlace)
{
    // The statement for a private link has no place for an owner, so running it for SALES would
    // hit a link of the same name in the current schema. The call must throw before anything is
    // sent, which the empty journal confirms.
    EXPECT_THROW(DropObject(wjDatabase_Link, QStringLiteral("SALES"), QStringLiteral("REMOTE"), {}, false), std::exception);
    EXPECT_TRUE(journalMatching("DATABASE LINK").isEmpty());
}

TEST_F(ObjectChangesDemoTest, DeleteAllRecordsQuotesTheNameAndCountsRows)
{
    answer = mrYes;
    // The table already holds one row, so this insert makes the two records that the message must
    // report.
    ExecuteSQLCommandDM(QStringLiteral("insert into \"Visitor Log\" values (99, 'Ann', sysdate)"));
    EXPECT_TRUE(DeleteAllRecordsCmd(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("Visitor Log"), true,
                                    dm->OraSessionMain));
    EXPECT_EQ(messages.last(), QStringLiteral("All records from table DEMO.\"Visitor Log\" deleted.\r\n2 records processed."));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from \"Visitor Log\"")), QStringLiteral("0"));
}

TEST_F(ObjectChangesDemoTest, ProtectionGuardsDeleteAllRecords)
{
    answer = mrNo;
    // Each level adds one message: plRefuse reports its refusal, and plAsk puts a question that is
    // answered No. In both cases the function returns false before any delete is sent.
    for (int level : {plRefuse, plAsk}) {
        ActiveConnectionSettings().ProtDropCmd = level;
        EXPECT_FALSE(DeleteAllRecordsCmd(QStringLiteral("TABLE"), QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"),
                                         true, dm->OraSessionMain));
    }
    EXPECT_TRUE(journalMatching("^delete from").isEmpty());
    EXPECT_EQ(messages.size(), 2); // the refusal, then the protection's own question
}

TEST_F(ObjectChangesDemoTest, RecordCountCountsOnAWorkerAndCopiesTheResult)
{
    TFrmRecordCount dialog;
    dialog.preset(wjTable, {QStringLiteral("DEMO")}, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"));
    dialog.show();
    // The count runs on another thread, so the label may be read only after isCounting() has
    // turned false. ASSERT stops the test if that never happens, as the later checks would mean
    // nothing.
    ASSERT_TRUE(GuiTest::waitFor([&] { return !dialog.isCounting(); }, 20000));
    EXPECT_EQ(dialog.LabelRecordCount->text(), QStringLiteral("10000"));
    dialog.bCopyToClipboardClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Table DEMO.EMPLOYEES record count: 10000"));

    // The name is typed without quotes although it contains a space, so the dialog must quote it
    // for its query.
    dialog.CBName->setEditText(QStringLiteral("Visitor Log"));
    dialog.QueryRecordCount();
    ASSERT_TRUE(GuiTest::waitFor([&] { return !dialog.isCounting(); }, 20000));
    EXPECT_EQ(dialog.LabelRecordCount->text(), QStringLiteral("1"));

    // Changing the owner empties both the name and the count, so an old number cannot be taken for
    // a table of the new owner.
    dialog.CBOwner->setEditText(QStringLiteral("SALES"));
    EXPECT_TRUE(dialog.CBName->currentText().isEmpty());
    EXPECT_TRUE(dialog.LabelRecordCount->text().isEmpty());
}

namespace {

// "New Table Name" answered without a screen.
class ChosenTableName : public ObjectEditorDialogServices
{
public:
    explicit ChosenTableName(std::optional<NewTableName> choice) : m_choice(std::move(choice)) {}
    std::optional<NewTableName> AskNewTableName(const QStringList &owners, const QString &, const QString &) override
    {
        offeredOwners = owners;
        return m_choice;
    }
    QStringList offeredOwners;

private:
    // An empty value plays the part of a cancelled dialog.
    std::optional<NewTableName> m_choice;
};

// A table's DDL writer whose CREATE script says whether index organization was asked for.
QString iotTableDdl(const DdlIdentity &table, const DdlOptions &options)
{
    // The column list is fixed, so the organization clause is the one part that shows what options
    // the script asked for. The closing semicolon belongs to the returned text.
    return QStringLiteral("create table %1.%2 (x number)%3;")
        .arg(table.owner, table.name, options.indexOrganized ? QStringLiteral(" organization index") : QString());
}

class CopyAndIotTest : public ObjectChangesDemoTest
{
protected:
    void SetUp() override
    {
        ObjectChangesDemoTest::SetUp();
        // The windows write into the two lists of this fixture, so TearDown has to uninstall them
        // before the fixture and its lists are destroyed.
        SqlWindows::install(std::make_unique<TextWindows>(windowTexts, &windowCaptions));
    }

    void TearDown() override
    {
        ObjectEditorDialogs::install(nullptr);
        SqlWindows::install(nullptr);
        // Takes back the DDL writer that a test may have registered. The test without a table
        // definition relies on none being there.
        RegisterDdlOf(wjTable, {});
        ObjectChangesDemoTest::TearDown();
    }

    ChosenTableName &choose(std::optional<NewTableName> choice)
    {
        auto dialogs = std::make_unique<ChosenTableName>(std::move(choice));
        // The reference is taken before ownership moves to ObjectEditorDialogs. It may be used
        // until the next choose() or TearDown() replaces the installed object.
        ChosenTableName &chosen = *dialogs;
        ObjectEditorDialogs::install(std::move(dialogs));
        return chosen;
    }

    QStringList windowTexts;
    QStringList windowCaptions;
};

TEST_F(CopyAndIotTest, CopiesATableWithOrWithoutItsRows)
{
    spr->UsersList = {QStringLiteral("DEMO"), QStringLiteral("SALES")};
    // The name is entered with its quotes and must reach the create statement with a single pair.
    const ChosenTableName &dialog = choose(NewTableName{QStringLiteral("DEMO"), QStringLiteral("\"Emp Copy\"")});
    EXPECT_TRUE(CopyObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), true));
    EXPECT_EQ(dialog.offeredOwners, spr->UsersList);
    EXPECT_EQ(journalMatching("^create table").last(),
              QStringLiteral("create table DEMO.\"Emp Copy\"\r\nas select * from DEMO.EMPLOYEES"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from \"Emp Copy\"")), QStringLiteral("10000"));
    EXPECT_EQ(messages.last(), QStringLiteral("Object was copied!"));

    choose(NewTableName{QStringLiteral("DEMO"), QStringLiteral("VISITOR_SHAPE")});
    EXPECT_TRUE(CopyObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("Visitor Log"), false));
    // The condition 1=0 is true for no row, so the new table gets the columns and stays empty.
    EXPECT_EQ(journalMatching("^create table").last(),
              QStringLiteral("create table DEMO.VISITOR_SHAPE\r\nas select * from DEMO.\"Visitor Log\"\r\nwhere 1=0"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from visitor_shape")), QStringLiteral("0"));

    choose(std::nullopt);
    // The earlier copies are in the journal too, so a cancelled copy is proved by an unchanged
    // number of create statements.
    const qsizetype created = journalMatching("^create table").size();
    EXPECT_FALSE(CopyObject(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), true));
    EXPECT_EQ(journalMatching("^create table").size(), created);
}

TEST_F(CopyAndIotTest, ChangeToIotScriptPutsBackTheKeysOfOtherTables)
{
    RegisterDdlOf(wjTable, iotTableDdl);
    ChangeToIOT(QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS"));
    ASSERT_EQ(windowTexts.size(), 1);
    EXPECT_EQ(windowCaptions.first(), QStringLiteral("Change DEPARTMENTS to IOT")) << "the window adds its own prefix";
    const QString script = windowTexts.first();
    // The order protects the rows: they are in the temp table before the old table is dropped, and
    // return once the new one exists. Cascade constraints also removes foreign keys of other
    // tables, which is why the script adds them again.
    EXPECT_TRUE(script.startsWith(QStringLiteral(
        "-- Create temp table\r\ncreate table DEMO.DEPARTMENTS_TEMP as select * from DEMO.DEPARTMENTS;\r\n\r\n"
        "-- Drop old table\r\ndrop table DEMO.DEPARTMENTS cascade constraints;\r\n\r\n"
        "create table DEMO.DEPARTMENTS (x number) organization index;\r\n\r\n"
        "-- Copy data from temp table\r\ninsert into DEMO.DEPARTMENTS select * from DEMO.DEPARTMENTS_TEMP;\r\ncommit;\r\n\r\n"
        "-- Add foreign keys from other tables\r\n"))) << qPrintable(script);
    // This key has no delete rule, deferral or disabled status to show, so its statement ends
    // right after the references line.
    EXPECT_TRUE(script.contains(QStringLiteral("alter table DEMO.EMPLOYEES\r\n  add constraint emp_dept_fk foreign key "
                                               "(DEPARTMENT_ID)\r\n  references DEMO.DEPARTMENTS (DEPARTMENT_ID);\r\n\r\n")))
        << qPrintable(script);
    // The temp table goes last, when the rows and the foreign keys are back in place.
    EXPECT_TRUE(script.endsWith(QStringLiteral("-- Drop temp table\r\ndrop table DEMO.DEPARTMENTS_TEMP;\r\n")));
    EXPECT_TRUE(messages.isEmpty());
}

// A definition that cannot be read makes no script: one that copied and dropped the table without
// making it again would lose its rows.
TEST_F(CopyAndIotTest, ChangeToIotMakesNoScriptWithoutTheTablesDefinition)
{
    ChangeToIOT(QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS")); // no table editor: the DDL cannot be read
    ChangeToIOT(QStringLiteral("DEMO"), QStringLiteral("NO_SUCH_TABLE")); // no columns
    // The two calls fail for different reasons but give the same wording, each with its own table.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("The definition of DEMO.DEPARTMENTS could not be read; no script was made."),
                                     QStringLiteral("The definition of DEMO.NO_SUCH_TABLE could not be read; no script was made.")}));
    EXPECT_TRUE(windowTexts.isEmpty());
    EXPECT_TRUE(journalMatching("DEPARTMENTS_TEMP").isEmpty());
}

TEST(ChangeToIotTest, TheForeignKeyClausesFollowTheKey)
{
    // The third argument ends the alter statement, here as a slash on its own line. The semicolon
    // passed last does not appear in this part of the script.
    IotScript script(QStringLiteral("DEMO"), QStringLiteral("My Tab"), QStringLiteral("\r\n/"), QStringLiteral(";"));
    ReferencingForeignKey key;
    key.owner = QStringLiteral("SALES");
    key.table = QStringLiteral("Orders");
    key.name = QStringLiteral("ORD_FK");
    key.status = QStringLiteral("DISABLED");
    key.deferrable = QStringLiteral("DEFERRABLE");
    key.deferred = QStringLiteral("DEFERRED");
    key.deleteRule = QStringLiteral("CASCADE");
    // The two column lists are written in their given order, since position pairs TAB_ID with ID
    // and "line no" with NO.
    key.columns = {QStringLiteral("TAB_ID"), QStringLiteral("line no")};
    key.referencedColumns = {QStringLiteral("ID"), QStringLiteral("NO")};
    script.addForeignKeys({key});
    // The clauses have a fixed order: delete rule, deferral, then disable. The constraint name is
    // written in lower case without quotes, which Oracle folds back to ORD_FK.
    EXPECT_EQ(script.text(), QStringLiteral("-- Add foreign keys from other tables\r\n"
                                            "alter table SALES.\"Orders\"\r\n"
                                            "  add constraint ord_fk foreign key (TAB_ID, \"line no\")\r\n"
                                            "  references DEMO.\"My Tab\" (ID, NO)\r\n"
                                            "  on delete cascade\r\n"
                                            "  deferrable initially deferred\r\n"
                                            "  disable\r\n/\r\n"));

    struct Case
    {
        QString name;
        // The longest name allowed, with the suffix included.
        int limit;
        QString temp;
    };
    // The suffix _TEMP takes 5 characters, so 30 letters under a limit of 30 are cut to 25, while
    // 40 letters under 128 need 45 and stay whole. Quotes are put around the finished name, giving
    // "My Tab_TEMP" and not "My Tab"_TEMP.
    for (const Case &c : {Case{QString(30, u'A'), 30, QString(25, u'A') + QStringLiteral("_TEMP")},
                          Case{QStringLiteral("My Tab"), 30, QStringLiteral("\"My Tab_TEMP\"")},
                          Case{QString(40, u'B'), 128, QString(40, u'B') + QStringLiteral("_TEMP")}})
        EXPECT_EQ(IotScript::tempTableName(c.name, c.limit), c.temp) << qPrintable(c.name);
}

} // namespace
