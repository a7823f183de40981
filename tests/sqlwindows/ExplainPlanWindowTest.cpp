#include "core/services/ExplainPlanServices.h"
#include "sqlwindows/explain/PlanTreeModel.h"
#include "sqlwindows/explain/TFrameExpPlan.h"
#include "sqlwindows/explain/TFrmExplainPlanWindow.h"
#include "tests/sqlwindows/SqlWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

// Explain-plan windows opened as the program does, on the emulated TEST database.
class ExplainPlanWindowTest : public SqlWindowFixture
{
protected:
    TFrmExplainPlanWindow *activeExplainWindow() const
    {
        TaskWindow *active = main->activeTaskWindow();
        return active ? qobject_cast<TFrmExplainPlanWindow *>(active->taskWidget()) : nullptr;
    }

    // File > New > Explain Plan Window, its session connected.
    TFrmExplainPlanWindow *newExplainWindow(const QString &text)
    {
        main->actions().action(QStringLiteral("NewExplainPlanWindowAction"))->trigger();
        TFrmExplainPlanWindow *window = activeExplainWindow();
        if (window) {
            window->editor().setText(text);
            EXPECT_TRUE(GuiTest::waitFor([window] { return !window->isConnecting(); }));
        }
        return window;
    }

    static bool explain(TFrmExplainPlanWindow &window)
    {
        window.ExecuteSQL();
        return GuiTest::waitFor([&window] { return window.CanExecute(); });
    }

    static QStringList descriptions(const TFrameExpPlan &frame)
    {
        QStringList result;
        for (const PlanTree::Node &node : frame.planModel().plan().nodes())
            result << node.values.value(QStringLiteral("DESCRIPTION")).toString();
        return result;
    }

    QStringList journal(const QString &pattern) const
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_F(ExplainPlanWindowTest, ExplainShowsThePlanTreeAndLeavesNoRowsOrCommitBehind)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t where n = 2;"));
    ASSERT_TRUE(window);
    database->journal().clear();
    ASSERT_TRUE(explain(*window));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QStringList plan = descriptions(window->frame());
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.first().startsWith(QStringLiteral("SELECT STATEMENT"))) << plan.first().toStdString();
    EXPECT_TRUE(plan.contains(QStringLiteral("TABLE ACCESS FULL"))) << plan.join(u'|').toStdString();
    EXPECT_EQ(window->frame().planGrid().model()->rowCount(), 1); // one root, the rest below it
    // The plan rows were removed again, on the explain session and without a commit.
    EXPECT_EQ(journal(QStringLiteral("^delete plan_table where statement_id = :s$")).size(), 2);
    EXPECT_TRUE(journal(QStringLiteral("commit")).isEmpty()) << database->journal().statements().join(u'\n').toStdString();
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from plan_table")), QStringLiteral("0"));
}

// Without a PLAN_TABLE the window offers to create one; the table is the user's own and private to
// each session, so nothing is granted to anyone, and the explain then runs.
TEST_F(ExplainPlanWindowTest, AMissingPlanTableIsCreatedOnRequestWithoutAGrant)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t where n = 2;"));
    ASSERT_TRUE(window);
    ScriptedResponse missing;
    missing.pattern = QRegularExpression(QStringLiteral("^delete plan_table"), QRegularExpression::CaseInsensitiveOption);
    missing.errorCode = 942;
    missing.errorText = QStringLiteral("table or view does not exist");
    missing.times = 1;
    database->responses().add(missing);
    database->journal().clear();
    ASSERT_TRUE(explain(*window));
    EXPECT_EQ(messages.value(0), QStringLiteral("\"Plan_Table\" doesn't exist. Create \"plan_table\" table?"));
    EXPECT_EQ(journal(QStringLiteral("^create global temporary table plan_table")).size(), 1);
    EXPECT_TRUE(journal(QStringLiteral("grant")).isEmpty()) << database->journal().statements().join(u'\n').toStdString();
    EXPECT_FALSE(journal(QStringLiteral("^explain plan")).isEmpty());
}

TEST_F(ExplainPlanWindowTest, UndefinedVariablesBecomeBindsAndTheEditorShowsTheRewrite)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select n into v_x from t where n = v_n"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(explain(*window));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(window->editor().text(), QStringLiteral("select n /*  into v_x */  from t where n = :v_n"));
    EXPECT_FALSE(descriptions(window->frame()).isEmpty());
}

TEST_F(ExplainPlanWindowTest, AnErrorNoRepairTakesIsMarkedAndShown)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t where n = v_n"));
    ASSERT_TRUE(window);
    // With the repairs off the invalid identifier is the run's error, marked where it stands.
    window->frame().findChild<QCheckBox *>(QStringLiteral("CBReplaceCommon"))->click();
    ASSERT_TRUE(explain(*window));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-00904"))) << messages.first().toStdString();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("ORA-00904")));
    EXPECT_EQ(window->editor().caretOffset(), int(QStringLiteral("select * from t where n = ").size()));
    EXPECT_TRUE(window->frame().hasError());
}

TEST_F(ExplainPlanWindowTest, XPlanModeShowsTheDbmsXplanText)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    window->frame().xplanToggle().click();
    ASSERT_TRUE(GuiTest::waitFor([window] { return window->CanExecute() && !window->frame().isExecuting(); }));
    const QString text = window->frame().xplanEditor().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Plan hash value"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TABLE ACCESS FULL"))) << text.toStdString();
}

TEST_F(ExplainPlanWindowTest, OnePaneEndingKeepsBreakWhileTheOtherRuns)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t where n = 1"));
    ASSERT_TRUE(window);
    window->setRightPaneShown(true);
    window->editor2().setText(QStringLiteral("select * from t where n = 2"));
    stageDelay(QStringLiteral("explain plan[\\s\\S]* n = 2"), 1500);
    window->ExecuteSQL();
    ASSERT_TRUE(GuiTest::waitFor([window] { return !window->frame().isExecuting(); }));
    EXPECT_TRUE(window->frame2().isExecuting());
    EXPECT_TRUE(window->CanBreak());
    EXPECT_FALSE(window->CanExecute());
    // A second start while a pane runs is refused.
    window->ExecuteSQL();
    EXPECT_EQ(messages.value(0), QStringLiteral("SQL statement already executing."));
    // Break makes the window idle at once; the broken pane's worker ends from the event loop later.
    window->BreakSQL();
    EXPECT_TRUE(window->CanExecute());
    EXPECT_FALSE(window->CanBreak());
    ASSERT_TRUE(window->frame2().isExecuting());
    messages.clear();
    window->ExecuteSQL();
    EXPECT_EQ(messages, QStringList{QStringLiteral("SQL statement already executing.")});
    const QString status = window->statusText2();
    ASSERT_TRUE(GuiTest::waitFor([window] { return !window->frame2().isExecuting(); }));
    // Its late end changes no button and no status; the window runs again.
    EXPECT_TRUE(window->CanExecute());
    EXPECT_FALSE(window->CanBreak());
    EXPECT_EQ(window->statusText2(), status);
    messages.clear();
    ASSERT_TRUE(explain(*window));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ExplainPlanWindowTest, EveryRunHasItsOwnStatementId)
{
    TFrmExplainPlanWindow *window = newExplainWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(explain(*window));
    ASSERT_TRUE(explain(*window));
    QSet<QString> ids;
    const QRegularExpression id(QStringLiteral("statement_id = '([^']+)'"));
    for (const QString &sql : journal(QStringLiteral("^explain plan")))
        ids.insert(id.match(sql).captured(1));
    EXPECT_EQ(ids.size(), 2);
}

TEST_F(ExplainPlanWindowTest, F5InTheSqlWindowExplainsItsTextInANewWindow)
{
    TFrmSQLWindow *sqlWindow = newWindow(QStringLiteral("select * from t"));
    ASSERT_TRUE(sqlWindow);
    QTest::keyClick(&sqlWindow->editor(), Qt::Key_F5);
    TFrmExplainPlanWindow *window = activeExplainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->editor().text(), QStringLiteral("select * from t"));
    ASSERT_TRUE(GuiTest::waitFor([window] { return window->CanExecute() && !window->frame().isExecuting(); }));
    EXPECT_FALSE(descriptions(window->frame()).isEmpty());
    // A text without a statement that has a plan opens nothing.
    const int windows = int(main->taskWindows().size());
    ExplainPlans::get().NewExplainPlanWndFromStr(QStringLiteral("begin null; end;"), QString());
    EXPECT_EQ(int(main->taskWindows().size()), windows);
}
