#include "core/errors/SilentAbort.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Chain.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "tests/editors/SchedulerEditorFixture.h"

namespace {

class ChainEditorTest : public SchedulerEditorFixture
{
protected:
    TFrmEditorDBMS_Scheduler_Chain &openChain(const QString &owner, const QString &name, bool isNew = false)
    {
        return open<TFrmEditorDBMS_Scheduler_Chain>(wjChain, owner, name, isNew);
    }

    QString chainColumn(const QString &owner, const QString &name, const char *column)
    {
        return SelectSQLCommandDM(QStringLiteral("select %1 from all_scheduler_chains where owner = '%2' and chain_name = '%3'")
                                      .arg(QLatin1StringView(column), owner, name));
    }

    static QStringList schedulerCalls(const QStringList &statements)
    {
        return statements.filter(QStringLiteral("dbms_scheduler."), Qt::CaseInsensitive);
    }
};

TEST_F(ChainEditorTest, LoadChainShowsItsStepsAndRuleAndDisablesWithOneCall)
{
    TFrmEditorDBMS_Scheduler_Chain &editor = openChain(QStringLiteral("DEMO"), QStringLiteral("LOAD_CHAIN"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    RecordView &grid = editor.grid();
    EXPECT_EQ(stored(grid, "CHAIN_NAME"), QStringLiteral("DEMO.LOAD_CHAIN"));
    EXPECT_EQ(stored(grid, "ENABLED"), QStringLiteral("TRUE"));
    EXPECT_EQ(stored(grid, "COMMENTS"), QStringLiteral("Loads, then reports"));
    DataGrid &steps = editor.steps().grid();
    EXPECT_EQ(columnTexts(steps, editor.steps().fieldOf("STEP_NAME")), (QStringList{QStringLiteral("LOAD"), QStringLiteral("REPORT")}));
    EXPECT_EQ(columnTexts(steps, editor.steps().fieldOf("ProgramOwnName")),
              (QStringList{QStringLiteral("DEMO.LOAD_PROGRAM"), QStringLiteral("DEMO.LOAD_PROGRAM")}));
    EXPECT_EQ(columnTexts(editor.rules().grid(), editor.rules().fieldOf("RULE_NAME")), QStringList{QStringLiteral("AFTER_LOAD")});

    // Unchanged: Apply runs nothing.
    statementsRun();
    apply(editor);
    EXPECT_TRUE(schedulerCalls(statementsRun()).isEmpty());

    clickLine(grid, "ENABLED");
    EXPECT_EQ(stored(grid, "ENABLED"), QStringLiteral("FALSE"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    const QStringList calls = schedulerCalls(statementsRun());
    ASSERT_EQ(calls.size(), 1) << qPrintable(calls.join(u'\n'));
    EXPECT_EQ(calls.first().count(QStringLiteral("dbms_scheduler.")), 1) << qPrintable(calls.first());
    EXPECT_TRUE(calls.first().contains(QStringLiteral("sys.dbms_scheduler.disable(name => 'LOAD_CHAIN');"))) << qPrintable(calls.first());
    EXPECT_EQ(chainColumn(QStringLiteral("DEMO"), QStringLiteral("LOAD_CHAIN"), "enabled"), QStringLiteral("FALSE"));
    EXPECT_EQ(stored(grid, "ENABLED"), QStringLiteral("FALSE"));

    EXPECT_EQ(DdlOf(wjChain, {QStringLiteral("DEMO"), QStringLiteral("LOAD_CHAIN"), {}}),
              QStringLiteral("begin\r\n"
                             "  sys.dbms_scheduler.create_chain(chain_name          => 'LOAD_CHAIN',\r\n"
                             "                                  comments            => 'Loads, then reports');\r\n"
                             "end;\r\n"
                             "/\r\n"));
}

TEST_F(ChainEditorTest, ANewChainIsCreatedUnderItsTypedNameAndListed)
{
    TFrmEditorDBMS_Scheduler_Chain &editor = openChain(QStringLiteral("DEMO"), QString(), true);
    EXPECT_EQ(stored(editor.grid(), "ENABLED"), QStringLiteral("TRUE"));
    typeInto(editor.grid(), "CHAIN_NAME", QStringLiteral("new_chain"));
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("It's new"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(chainColumn(QStringLiteral("DEMO"), QStringLiteral("NEW_CHAIN"), "comments"), QStringLiteral("It's new"));
    EXPECT_EQ(chainColumn(QStringLiteral("DEMO"), QStringLiteral("NEW_CHAIN"), "enabled"), QStringLiteral("TRUE"));
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_TRUE(browserCalls.contains(QStringLiteral("refresh CHAIN"))) << qPrintable(browserCalls.join(u'\n'));
}

TEST_F(ChainEditorTest, AnotherOwnersMixedCaseChainIsChangedWhereItIs)
{
    ExecuteSQLCommandDM(QStringLiteral("begin dbms_scheduler.create_chain('SALES.\"Nightly\"', comments => 'Old'); end;"));
    TFrmEditorDBMS_Scheduler_Chain &editor = openChain(QStringLiteral("SALES"), QStringLiteral("\"Nightly\""));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(editor.bNewObject);
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("New"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(chainColumn(QStringLiteral("SALES"), QStringLiteral("Nightly"), "comments"), QStringLiteral("New"));
    EXPECT_TRUE(SelectSQLCommandDM(QStringLiteral("select count(*) from all_scheduler_chains where owner = 'DEMO' and chain_name = 'NIGHTLY'"))
                == u"0");
}

TEST_F(ChainEditorTest, StepEditsAreNotWrittenAndApplySaysSo)
{
    TFrmEditorDBMS_Scheduler_Chain &editor = openChain(QStringLiteral("DEMO"), QStringLiteral("LOAD_CHAIN"));
    clickCell(editor.steps().grid(), 0, editor.steps().fieldOf("SKIP"));
    statementsRun();
    EXPECT_THROW(click(editor, "bApply"), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Changes of chain steps and privileges are not written: nothing was applied.")});
    EXPECT_TRUE(schedulerCalls(statementsRun()).isEmpty());

    // With a change that is written, the note stays above its call.
    messages.clear();
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("Loads"));
    click(editor, "bSQLMode");
    const QString script = editor.activeEditor()->text();
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- Changes of chain steps and privileges are not written\r\nbegin\r\n"))) << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral("attribute => 'comments', value => 'Loads');"))) << qPrintable(script);
}

} // namespace
