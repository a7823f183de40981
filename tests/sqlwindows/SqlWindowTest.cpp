/*
 * Runs statements and scripts through the main window's commands and checks what the SQL window
 * then shows: result tabs, status text, error mark, commit state, script log and output. A window
 * test usually stages the database's errors or delays first, opens a window with a text, triggers
 * a command and reads the window once it can execute again. Answers queued in `answers` decide how
 * a question ends, and `messages` keeps what was asked, so tests that count messages per run clear
 * it in between. The text history and the script plan are tested on their own, without a window.
 */
#include "platform/editor/LongLineTails.h"
#include "platform/grid/DataGrid.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "sqlwindows/ScriptRunPlan.h"
#include "sqlwindows/SqlTextHistory.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/statistics/TFrameStatistics.h"
#include "tests/sqlwindows/SqlWindowFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QClipboard>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace {

using SqlWindowTest = SqlWindowFixture;

// One row of the script table below: a text to run and the state the window must be in afterwards.
// The status is that of the last statement run, not a summary of the script.
struct RunCase
{
    const char *name;
    QString script;
    QStringList tabs; // empty: a single run
    QString status;
    int errorAt;      // editor offset of the error mark, -1 for none
    // True while the run leaves a transaction open: an insert, update or block sets it, a closing
    // commit clears it, and a query alone never does.
    bool canCommit;
    // A single statement that returns no rows leaves the result area hidden. The same kind of
    // statement in a script shows it, because the script gets a log page.
    bool resultShown;
};

// A session ended by the server (killed): the statement's error follows the notice of the lost connection,
// which the window shows first, and does not hide it.
TEST_F(SqlWindowTest, AStatementOfAKilledSessionShowsTheLostConnectionWithItsError)
{
    stageError(QStringLiteral("from t"), 28, QStringLiteral("your session has been killed"), -1);
    TFrmSQLWindow *window = newWindow(QStringLiteral("select n from t"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_EQ(window->statusText(), QStringLiteral("Database session connection was lost. Reconnection and executing... "
                                                   "ORA-00028: your session has been killed"));
    // "from dual" does not match the pattern staged above, so this statement gets only its own
    // error. A status that still began with the notice would mean the notice outlived the
    // statement it belonged to.
    stageError(QStringLiteral("from dual"), 942, QStringLiteral("table or view does not exist"), -1);
    window->editor().setText(QStringLiteral("select * from dual"));
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_EQ(window->statusText(), QStringLiteral("ORA-00942: table or view does not exist")) << "the notice leads once";
}

// A killed session holding uncommitted work: the statement is not run again, so its error alone is said
// (no notice of a repeat), and the new session's number shows in the caption once the run ended.
TEST_F(SqlWindowTest, AKilledSessionWithWorkSaysOnlyThatTheWorkIsGoneAndShowsTheNewSession)
{
    // The insert is left uncommitted on purpose: the open transaction is what makes this case
    // differ from the one before, where the statement was repeated after reconnecting.
    TFrmSQLWindow *window = newWindow(QStringLiteral("insert into t values (9)"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    ASSERT_TRUE(window->CanCommitRollback());
    ASSERT_TRUE(window->windowTitle().startsWith(u'[')) << window->windowTitle().toStdString();
    // Built by hand because stageError cannot limit the repeats. With times = 1 the error answers
    // one statement only, so a second attempt would succeed and show up as a status other than the
    // ORA-00028 expected below.
    ScriptedResponse killed;
    killed.pattern = QRegularExpression(QStringLiteral("from t"), QRegularExpression::CaseInsensitiveOption);
    killed.errorCode = 28;
    killed.errorText = QStringLiteral("your session has been killed");
    killed.times = 1;
    database->responses().add(killed);
    window->editor().setText(QStringLiteral("select n from t"));
    ASSERT_TRUE(trigger(*window, "actExecute"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("ORA-00028: your session has been killed")))
        << window->statusText().toStdString();
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("uncommitted changes: they are gone")));
    EXPECT_FALSE(window->statusText().contains(QStringLiteral("Reconnection and executing")));
    // The transaction went with the old session, so there is nothing left to commit or roll back.
    EXPECT_FALSE(window->CanCommitRollback());
    // The caption may change only after the run has ended, so it is polled for up to five seconds
    // instead of being read at once.
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->windowTitle().startsWith(u'['); }, 5000))
        << window->windowTitle().toStdString();
}

// Each case runs in a window of its own on the same table T, so the row counts hold only while
// every case leaves T with its three rows.
TEST_F(SqlWindowTest, ScriptsGiveTheirTabsTextsErrorMarkAndCommitState)
{
    // "nosuch" fails at its own first character, 7 characters into its statement.
    stageError(QStringLiteral("nosuch"), 904, QStringLiteral("invalid identifier"), 7);
    // Neighbouring statements that return no rows share one "Script" tab, while each query gets a
    // tab named after its first word and first table. The failing query is captioned "select"
    // alone. Its mark stands at 24: the first statement, its semicolon and the line break take 17
    // characters, and the staged offset adds 7. The four rows in the mixed script are the three of
    // T plus the inserted one.
    const RunCase cases[] = {
        {"single query", QStringLiteral("select n from t"), {}, QStringLiteral("3 rows selected"), -1, false, true},
        {"single insert", QStringLiteral("insert into t values (4)"), {}, QStringLiteral("1 row inserted"), -1, true,
         false},
        {"single block", QStringLiteral("begin\n  update t set n = n;\nend;"), {},
         QStringLiteral("PL/SQL procedure successfully completed"), -1, true, false},
        {"queries around two non-queries",
         QStringLiteral("select n from t;\ninsert into t values (4);\nupdate t set n = n + 1;\nselect n from t;"),
         {QStringLiteral("select t"), QStringLiteral("Script"), QStringLiteral("select t")},
         QStringLiteral("4 rows selected"), -1, true, true},
        {"an aggregate and a join are named after their first table",
         QStringLiteral("SELECT  count(*) FROM T;\nupdate t set n = n;\nselect a.n from t a, t b where a.n = b.n;"),
         {QStringLiteral("SELECT t"), QStringLiteral("Script"), QStringLiteral("select t")},
         QStringLiteral("3 rows selected"), -1, true, true},
        {"prompt and rem are skipped, commit ends the transaction",
         QStringLiteral("prompt starting\nupdate t set n = n;\nrem done\ncommit;"), {QStringLiteral("Script")},
         QStringLiteral("Commit complete"), -1, false, true},
        {"a failing query", QStringLiteral("select n from t;\nselect nosuch from t;"),
         {QStringLiteral("select t"), QStringLiteral("select")}, QStringLiteral("ORA-00904: invalid identifier"), 24,
         false, true},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmSQLWindow *window = newWindow(c.script);
        ASSERT_TRUE(window);
        ASSERT_TRUE(trigger(*window, "actExecuteNonStop"));
        EXPECT_EQ(tabCaptions(*window), c.tabs);
        EXPECT_EQ(window->statusText(), c.status);
        EXPECT_EQ(window->resultAreaVisible(), c.resultShown);
        EXPECT_EQ(window->CanCommitRollback(), c.canCommit);
        // Cases with -1 skip this check; they do not assert that the editor is free of marks.
        if (c.errorAt >= 0) {
            EXPECT_TRUE(window->editor().hasRangeStyle(QStringLiteral("StyleSQLTextError"), c.errorAt));
            EXPECT_EQ(window->editor().caretOffset(), c.errorAt);
        }
        // Undoes the case's changes, so that the next one counts three rows again. The command
        // goes to the active window and therefore has to come before the close. The case that
        // commits sets n to itself, so it changes no value for those after it.
        main->actions().action(QStringLiteral("actRollback"))->trigger();
        window->RemoveCloseCheck();
        window->parentWidget()->close();
    }
}

// The second of three statements fails and the third still runs. None of them returns rows, so all
// three are logged on a single page.
TEST_F(SqlWindowTest, TheScriptLogMarksEachStatementAndAFailedPage)
{
    stageError(QStringLiteral("into nowhere"), 942, QStringLiteral("table or view does not exist"), -1);
    TFrmSQLWindow *window = newWindow(QStringLiteral(
        "insert into t values (4);\ninsert into nowhere values (1);\ndelete from t where n > 2;"));
    ASSERT_TRUE(trigger(*window, "actExecuteNonStop"));

    ASSERT_EQ(tabCaptions(*window), QStringList{QStringLiteral("Script")});
    TTabSheetWj &page = *window->resultPages().pageAt(0);
    // The error flag belongs to the whole page: one failed statement sets it, although the first
    // and third succeeded.
    EXPECT_TRUE(page.bErr);
    MemTable &log = page.form().MTDMLSQL();
    ASSERT_EQ(log.recordCount(), 3);
    const auto field = [&log](int row, const char *name) {
        return log.valueAt(row, log.fieldByName(QString::fromLatin1(name)).index());
    };
    EXPECT_EQ(field(0, "Status").toString(), QStringLiteral("Done"));
    EXPECT_EQ(field(0, "RowsProcessed").toString(), QStringLiteral("1 row inserted"));
    EXPECT_EQ(field(1, "Status").toString(), QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_TRUE(field(1, "HaveError").toBool());
    // T holds 1, 2 and 3 plus the inserted 4, so "n > 2" deletes two rows. The count also shows
    // that the first insert was still in effect after the second statement failed.
    EXPECT_EQ(field(2, "RowsProcessed").toString(), QStringLiteral("2 rows deleted"));
    // Start lines count from 0, so the third line of the script is 2.
    EXPECT_EQ(field(2, "ScriptStartLine").toInt(), 2);
    // The log holds no room beyond its rows once the run is over.
    const size_t held = log.memoryUsage();
    // squeeze() gives back spare room. If the run has already done so, the memory figure is the
    // same before and after the call.
    log.squeeze();
    EXPECT_EQ(log.memoryUsage(), held);

    // Choosing a log row selects its statement in the editor and shows its status.
    log.setRecNo(1);
    window->LocateSQLRec();
    int line = -1, column = -1;
    window->editor().getCursorPosition(&line, &column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(window->statusText(), QStringLiteral("Done"));

    // Result pages of a finished run can be closed by their error state.
    window->resultPages().ClosePagesWithError(false);
    // The argument picks the state to close: false leaves the failed page standing, true removes
    // it. With the last page gone the result area hides as well.
    EXPECT_EQ(window->resultPages().count(), 1);
    window->resultPages().ClosePagesWithError(true);
    EXPECT_FALSE(window->resultAreaVisible());
}

// Cancel is queued for the one question that the failing query raises. Without it the fixture
// would answer Yes and the third statement would run.
TEST_F(SqlWindowTest, AFailingStatementAsksWhetherToGoOnAndCancelEndsTheScript)
{
    stageError(QStringLiteral("nosuch"), 904, QStringLiteral("invalid identifier"), 7);
    TFrmSQLWindow *window = newWindow(
        QStringLiteral("insert into t values (4);\nselect nosuch from t;\ninsert into t values (5);"));
    answers = {mrCancel};
    ASSERT_TRUE(trigger(*window, "actExecute"));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("ORA-00904: invalid identifier")));
    // The last insert never ran: no page after the failed one.
    EXPECT_EQ(tabCaptions(*window), (QStringList{QStringLiteral("Script"), QStringLiteral("select")}));
    // The script page logs the first insert only: the failed query has its own page, and the last
    // insert would have added a row had it started.
    EXPECT_EQ(window->resultPages().pageAt(0)->form().MTDMLSQL().recordCount(), 1);
    // Cancel ends the statements, not the run: the text history takes the text.
    EXPECT_EQ(window->textHistory().entries().size(), 1);
}

// The same script runs once for each answer. Its log holds all four statements after Yes, but only
// the first insert and the failing one after Cancel.
TEST_F(SqlWindowTest, AFailingStatementAmongOthersStopsThemUntilTheUserGoesOn)
{
    stageError(QStringLiteral("into nowhere"), 942, QStringLiteral("table or view does not exist"), 12);
    const QString script = QStringLiteral("insert into t values (4);\ninsert into nowhere values (1);\n"
                                          "insert into t values (5);\ninsert into t values (6);");
    // Go on: the statements after the failing one run; Cancel: they never start.
    for (const auto &[answer, loggedRows] : {std::pair{int(mrYes), 4}, std::pair{int(mrCancel), 2}}) {
        // The list is shared by both passes; without clearing it the second pass would find two
        // messages where one is expected.
        messages.clear();
        answers = {answer};
        TFrmSQLWindow *window = newWindow(script);
        ASSERT_TRUE(trigger(*window, "actExecute"));

        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("ORA-00942")));
        MemTable &log = window->resultPages().pageAt(0)->form().MTDMLSQL();
        EXPECT_EQ(log.recordCount(), loggedRows) << answer;
        EXPECT_TRUE(window->resultPages().pageAt(0)->bErr);
        if (answer == mrCancel) {
            // The caret stays where the error offset points in the failing statement.
            int line = -1, column = -1;
            window->editor().getCursorPosition(&line, &column);
            EXPECT_EQ(line, 1);
            EXPECT_EQ(column, 12);
        }
        window->RemoveCloseCheck();
        window->parentWidget()->close();
    }
}

// A break differs from Cancel at a failing statement: the run is abandoned, so even the text
// history does not take the text.
TEST_F(SqlWindowTest, BreakBetweenStatementsEndsTheRunWithoutItsEpilogue)
{
    // The plus sign is escaped because the text is a regular expression. The five seconds hold the
    // update open long enough for the timer below to act while it runs.
    stageDelay(QStringLiteral("update t set n = n \\+ 10"), 5000);
    TFrmSQLWindow *window = newWindow(
        QStringLiteral("insert into t values (4);\nupdate t set n = n + 10;\ninsert into t values (5);"));
    window->outputEnabled().setChecked(true);
    bool breakWasOn = false;
    int pagesWhileRunning = 0;
    // Break once the log shows the update running after the first insert.
    QTimer watch;
    // A log row appears when its statement starts, so two rows mean that the update is now
    // running. Until then each tick returns without doing anything.
    QObject::connect(&watch, &QTimer::timeout, window, [&] {
        if (window->resultPages().count() == 0 || window->resultPages().pageAt(0)->form().MTDMLSQL().recordCount() < 2)
            return;
        // Stopped first, so that the steps below happen once even if events are handled while they
        // run.
        watch.stop();
        breakWasOn = window->CanBreak();
        // The page whose statement runs cannot go.
        window->resultPages().CloseAllPages();
        pagesWhileRunning = window->resultPages().count();
        // Triggered directly and not through the fixture's trigger(), which would wait inside this
        // callback for the end of the run.
        main->actions().action(QStringLiteral("actBreak"))->trigger();
    });
    // Has to start before the run is triggered: trigger() returns only when the run is over, and
    // the timer fires while it waits.
    watch.start(5);
    ASSERT_TRUE(trigger(*window, "actExecuteNonStop"));

    EXPECT_TRUE(breakWasOn);
    EXPECT_EQ(pagesWhileRunning, 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("You can't close page in execution statement time")));
    EXPECT_EQ(window->statusText(), QStringLiteral("Execution was cancelled by user"));
    MemTable &log = window->resultPages().pageAt(0)->form().MTDMLSQL();
    EXPECT_EQ(log.recordCount(), 2); // the third statement was never started
    EXPECT_TRUE(window->textHistory().entries().isEmpty());
    EXPECT_FALSE(window->CanBreak());
    EXPECT_TRUE(window->CanExecute());
}

// With output enabled, the lines a block prints land on the output page, and that page comes to
// the front by itself.
TEST_F(SqlWindowTest, TheOutputOfABlockReachesTheOutputPage)
{
    TFrmSQLWindow *window = newWindow(
        QStringLiteral("begin\n  dbms_output.put_line('first line');\n  dbms_output.put_line('second');\nend;"));
    window->outputEnabled().setChecked(true);
    ASSERT_TRUE(trigger(*window, "actExecute"));

    EXPECT_EQ(window->outputEditor().text().trimmed(), QStringLiteral("first line\nsecond"));
    EXPECT_EQ(window->pageControl().currentIndex(), 1); // "When Output enabled and have data"

    // Switched off, the next run disables the output and leaves the page as it was.
    window->outputEnabled().setChecked(false);
    // Goes back to the first page, so that a run which wrongly showed the output again would be
    // noticed by the index.
    window->pageControl().setCurrentIndex(0);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    EXPECT_EQ(window->pageControl().currentIndex(), 0);
}

TEST_F(SqlWindowTest, ExecuteCurrentSqlRunsTheStatementAtTheCaret)
{
    // Each statement is 20 characters long and followed by a semicolon and a line break, so they
    // start at 0, 22 and 44. The search from 22 finds the second semicolon at 42, and each
    // statement selects its own number to tell which one ran.
    const QString text = QStringLiteral("select 1 n from dual;\nselect 2 n from dual;\nselect 3 n from dual;\n\n\n");
    TFrmSQLWindow *window = newWindow(text);
    // Inside the first, right behind the second's last character, at the start of the third.
    const std::pair<int, int> carets[] = {{3, 1}, {int(text.indexOf(u';', 22)), 2}, {44, 3}};
    for (const auto &[caret, value] : carets) {
        SCOPED_TRACE(caret);
        window->editor().setCaretOffset(caret);
        ASSERT_TRUE(trigger(*window, "actExecuteCurrentSQL"));
        // One statement out of three was run, so the result is a single one and not a set of
        // script pages.
        ASSERT_TRUE(window->singleResult());
        EXPECT_EQ(window->singleResult()->result().SmartQuery.valueAt(0, 0).toInt(), value);
    }

    // On the blank lines after the last statement there is nothing to run.
    window->editor().setCaretOffset(int(text.size()));
    ASSERT_TRUE(trigger(*window, "actExecuteCurrentSQL"));
    // Blank lines do not fall back to the nearest statement, and the result of the run before is
    // hidden.
    EXPECT_EQ(window->statusText(), QStringLiteral("No command for execute"));
    EXPECT_FALSE(window->resultAreaVisible());

    // A plain Execute afterwards runs the whole text again.
    ASSERT_TRUE(trigger(*window, "actExecute"));
    // Three pages show that running at the caret did not narrow what a later Execute takes.
    EXPECT_EQ(window->resultPages().count(), 3);
}

// Typing over a selection must leave nothing of the old selection behind: F8 runs what the editor shows.
TEST_F(SqlWindowTest, TypingOverASelectionRunsTheNewText)
{
    TFrmSQLWindow *window = newWindow();
    window->show();
    SyntaxEditor &editor = window->editor();
    editor.setFocus();
    // Typed and not set as text, which also leaves the caret at the end of the line, where
    // Shift+Home needs it to select the whole statement.
    QTest::keyClicks(&editor, QStringLiteral("select 1 n from dual"));
    ASSERT_TRUE(trigger(*window, "actExecute"));

    const struct
    {
        const char *name;
        QKeySequence select;
        QString typed;
        int value;
    } cases[] = {{"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("select 2 n from dual"), 2},
                 {"Shift+Home", QKeySequence(Qt::SHIFT | Qt::Key_Home), QStringLiteral("select 3 n from dual"), 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keySequence(&editor, c.select);
        ASSERT_TRUE(editor.hasSelectedText());
        QTest::keyClicks(&editor, c.typed);
        EXPECT_FALSE(editor.hasSelectedText());
        ASSERT_TRUE(trigger(*window, "actExecute"));
        ASSERT_TRUE(window->singleResult()) << window->statusText().toStdString();
        // The number in the result tells which text ran: a leftover of the old selection would
        // give the previous value or an error.
        EXPECT_EQ(window->singleResult()->result().SmartQuery.valueAt(0, 0).toInt(), c.value);
    }
}

// The SQL window's editor menu has "Gutter", checked as the editor shows its line numbers.
TEST_F(SqlWindowTest, TheGutterItemShowsAndHidesTheLineNumbers)
{
    TFrmSQLWindow *window = newWindow(QStringLiteral("select 1 from dual"));
    ASSERT_TRUE(window);
    SyntaxEditor &editor = window->editor();
    EditorContextMenu &menu = window->PMForText();
    for (const bool shown : {false, true}) {
        editor.setGutterVisible(shown);
        // The check mark is read from the editor when the menu pops up, so the gutter has to be
        // set before this call. Triggering the item then turns the gutter to the opposite state.
        menu.PMForTextPopup(editor, -1);
        QAction *gutter = menu.item(QStringLiteral("miGutter"));
        ASSERT_TRUE(gutter->isVisible());
        EXPECT_EQ(gutter->isChecked(), shown);
        gutter->trigger();
        EXPECT_EQ(editor.isGutterVisible(), !shown);
    }
}

// The result toolbar's popup closes the result's page.
TEST_F(SqlWindowTest, TheResultToolbarsPopupClosesItsPage)
{
    TFrmSQLWindow *window = newWindow(QStringLiteral("select 1 n from dual;\nselect 2 n from dual;"));
    ASSERT_TRUE(trigger(*window, "actExecute"));
    ASSERT_EQ(window->resultPages().count(), 2);
    auto *form = window->resultPages().currentWidget()->findChild<TFrmQuerySelectResult *>();
    ASSERT_NE(form, nullptr);
    auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("tbarSelectButtons"));
    ASSERT_NE(toolbar, nullptr);
    // Emits the signal that a right click on the toolbar would cause, so no mouse event or exact
    // position is needed.
    Q_EMIT toolbar->customContextMenuRequested(QPoint(4, 4));
    auto *popup = form->findChild<QMenu *>(QStringLiteral("PopupMenuToolBar"));
    ASSERT_TRUE(popup && popup->isVisible());
    // Hidden before the action runs, so that no open popup is left over the page that is about to
    // close.
    popup->hide();
    popup->actions().first()->trigger();
    EXPECT_EQ(window->resultPages().count(), 1);
}

// One delete among the queries is enough for the protection level to apply, while a text of
// queries only runs even when the level is to refuse.
TEST_F(SqlWindowTest, ExecuteProtectionGuardsTextsThatAreNotOnlyQueries)
{
    struct Case
    {
        int level;
        QString text;
        QList<int> answers;
        bool runs;
        // Counts messages of any kind: a refusal is one too. Its answers are empty, so the fixture
        // returns Yes, and the text must still not run.
        int questions;
    };
    const QString change = QStringLiteral("select n from t;\ndelete from t;");
    const Case cases[] = {
        {plAllow, change, {}, true, 0},
        {plRefuse, change, {}, false, 1},
        {plAsk, change, {mrNo}, false, 1},
        {plAsk, change, {mrYes}, true, 1},
        {plRefuse, QStringLiteral("select n from t;\nselect 1 from dual;"), {}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        ActiveConnectionSettings().ProtExecSQLTestWnd = c.level;
        TFrmSQLWindow *window = newWindow(c.text);
        // Cleared after the window has opened, so that only the messages of the run are counted.
        messages.clear();
        answers = c.answers;
        ASSERT_TRUE(trigger(*window, "actExecute"));
        // Both texts have two statements, so a run leaves result pages and a refused one leaves
        // none.
        EXPECT_EQ(window->resultPages().count() > 0, c.runs);
        EXPECT_EQ(messages.size(), c.questions);
        main->actions().action(QStringLiteral("actRollback"))->trigger();
        window->RemoveCloseCheck();
        window->parentWidget()->close();
    }
}

// The entry is looked up by the caption the user sees and has to lead to the SQL window's class;
// the fixture's registerWindows() puts it there.
TEST_F(SqlWindowTest, ChangeWindowToOffersTheSqlWindow)
{
    const auto found = std::find_if(ScriptWindowKinds().cbegin(), ScriptWindowKinds().cend(),
                                    [](const ScriptWindowKind &kind) { return kind.caption == u"SQL Window"; });
    ASSERT_NE(found, ScriptWindowKinds().cend());
    EXPECT_EQ(found->windowClass, &TFrmSQLWindow::staticMetaObject);
}

TEST(SqlTextHistory, KeepsFiftyTextsAndTheEditedOneWhenSteppingBack)
{
    SqlTextHistory history;
    history.addRunText(QStringLiteral("t0"));
    history.addRunText(QStringLiteral("t0")); // the same text again adds nothing
    EXPECT_EQ(history.entries().size(), 1);
    EXPECT_FALSE(history.canPrevious());
    for (int i = 1; i < 60; ++i)
        history.addRunText(QStringLiteral("t%1").arg(i));
    EXPECT_EQ(history.entries().size(), SqlTextHistory::kMaxEntries);
    // The texts t0 to t59 are sixty, so the oldest ten have been dropped and t10 now comes first.
    EXPECT_EQ(history.entries().constFirst(), QStringLiteral("t10"));

    // Stepping back from an edited text keeps it as the newest entry, still within the cap.
    EXPECT_EQ(history.previous(QStringLiteral("edited")), QStringLiteral("t59"));
    // "edited" took a place at the end, so another of the oldest entries had to go to keep the
    // count at the cap.
    EXPECT_EQ(history.entries().size(), SqlTextHistory::kMaxEntries);
    EXPECT_EQ(history.entries().constLast(), QStringLiteral("edited"));
    EXPECT_TRUE(history.canNext());
    EXPECT_EQ(history.next(), QStringLiteral("edited"));
    EXPECT_FALSE(history.canNext());
    // The history stands on its newest entry, index 49 of 50, so 49 steps back reach index 0.
    for (int i = 0; i < SqlTextHistory::kMaxEntries - 1; ++i)
        history.previous(QStringLiteral("ignored"));
    EXPECT_EQ(history.index(), 0);
    EXPECT_FALSE(history.canPrevious());
}

// A step is batchable when it can run without a grid to fill or a value to ask for.
TEST(ScriptRunPlan, StatementsThatNeedNothingFromTheUserRunTogether)
{
    const QString script = QStringLiteral(
        "prompt starting;\n"
        "insert into t values (1);\n"
        "select * from t;\n"
        "update t set n = :n;\n"
        "delete from t where n = &who;\n"
        "insert into t values ('a:b');\n"
        "begin null; end;\n"
        "/\n");
    // The prompt line is left out of the steps, and the slash only ends the block, so eight lines
    // give six steps.
    const QList<ScriptStep> steps = PlanScriptSteps(SplitStatementsToRun(script), script);
    QStringList captions;
    QList<bool> batchable;
    for (const ScriptStep &step : steps) {
        captions << step.caption;
        batchable << step.batchable;
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("insert"), QStringLiteral("select"), QStringLiteral("update"),
                                     QStringLiteral("delete"), QStringLiteral("insert"), QStringLiteral("begin")}));
    // Queries fill a grid, parameters and macros ask the user: those run one by one. A colon inside
    // a literal is no parameter.
    EXPECT_EQ(batchable, (QList<bool>{true, false, false, false, true, true}));
    // The index counts the statements as split, with the skipped prompt as 0, so the first step
    // has 1. Positions in the step list and statement indexes therefore must not be mixed up.
    EXPECT_EQ(steps.at(0).index, 1);
}

// A caption word ends at any white space or at the semicolon and is cut to ten characters, as
// "averyveryv" shows. Skipped words match in any case but only as a whole, so "remove" is not
// taken for "rem".
TEST(ScriptRunPlan, CaptionWordsAndSkippedLines)
{
    const std::pair<QString, QString> words[] = {
        {QStringLiteral("select\n* from t"), QStringLiteral("select")},
        {QStringLiteral("update\tt set n = 1"), QStringLiteral("update")},
        {QStringLiteral("commit"), QStringLiteral("commit")},
        {QStringLiteral("commit;"), QStringLiteral("commit")},
        {QStringLiteral("averyveryverylongword x"), QStringLiteral("averyveryv")},
    };
    for (const auto &[text, word] : words)
        EXPECT_EQ(StatementCaptionWord(text), word) << text.toStdString();
    EXPECT_TRUE(IsSkippedCaptionWord(QStringLiteral("PROMPT")));
    EXPECT_TRUE(IsSkippedCaptionWord(QStringLiteral("Rem")));
    EXPECT_FALSE(IsSkippedCaptionWord(QStringLiteral("remove")));
}

} // namespace

// The preferences decide how a run delivers its values: every scalar as text, fixed chars without
// their padding; and the current column's status tells its dictionary facts unless switched off.
TEST_F(SqlWindowTest, PreferencesShapeTheValuesAndTheColumnStatus)
{
    // The columns cover the facts a status can tell: a mandatory number, an optional text with a
    // comment, and a fixed char whose two letters are padded to four.
    ExecuteSQLCommandDM(QStringLiteral("create table facts (id number(6) not null, name varchar2(30), c char(4))"));
    ExecuteSQLCommandDM(QStringLiteral("comment on column facts.name is 'Who it is'"));
    ExecuteSQLCommandDM(QStringLiteral("insert into facts values (7, 'x', 'ab')"));
    // Ends the transaction, so that a window working on a session of its own can see the row.
    ExecuteSQLCommandDM(QStringLiteral("commit"));

    Preferences().setBoolean(QStringLiteral("CBFieldsAsString"), true);
    Preferences().setBoolean(QStringLiteral("CBSQLWindowTrimFixedChar"), true);
    // The condition on t.n keeps the join at one row, and t.n adds a column from a second table,
    // whose facts have to be found as well.
    TFrmSQLWindow *window = newWindow(QStringLiteral("select f.id, f.name, f.c, t.n from facts f, t where t.n = 1"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    const DataSet &rows = window->singleResult()->result().SmartQuery;
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.field(0).kind(), FieldKind::String);
    EXPECT_EQ(rows.valueAt(0, 0), QVariant(QStringLiteral("7")));
    EXPECT_EQ(rows.valueAt(0, 2), QVariant(QStringLiteral("ab")));

    DataGrid &grid = window->singleResult()->DBGridSelectResult();
    const struct
    {
        int column;
        QString status;
    } columns[] = {
        {0, QStringLiteral("id, number(6), mandatory")},
        {1, QStringLiteral("name, varchar2(30), optional, Who it is")},
        {3, QStringLiteral("n, number, optional")},
    };
    for (const auto &c : columns) {
        // Moving to a cell puts its column's facts in the status bar: name, type, whether a value
        // is mandatory, and the comment if there is one.
        grid.setCurrentIndex(grid.model()->index(0, c.column));
        EXPECT_EQ(window->statusText(), c.status) << c.column;
    }

    // With the Statistics page counting, the facts are read after the statistics, all the same.
    window->pageControl().setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("TSStatistics")));
    // The page is shown first and the frame asked for afterwards, since the checks below depend on
    // it being there.
    ASSERT_TRUE(window->statisticsFrame());
    window->statisticsFrame()->enabledBox().setChecked(true);
    window->editor().setText(QStringLiteral("select n from t"));
    ASSERT_TRUE(trigger(*window, "actExecute"));
    DataGrid &counted = window->singleResult()->DBGridSelectResult();
    counted.setCurrentIndex(counted.model()->index(0, 0));
    EXPECT_EQ(window->statusText(), QStringLiteral("n, number, optional"));

    // Facts read for an earlier statement never describe a later one's columns.
    Preferences().setBoolean(QStringLiteral("CBSQLWindowShowDictionaryInfoInResultGrid"), false);
    // The same text as in the run before, now with the dictionary facts switched off. The column
    // was described a moment ago, so facts kept from that run would show here in place of the row
    // count.
    ASSERT_TRUE(trigger(*window, "actExecute"));
    DataGrid &uncounted = window->singleResult()->DBGridSelectResult();
    uncounted.setCurrentIndex(uncounted.model()->index(0, 0));
    EXPECT_EQ(window->statusText(), QStringLiteral("3 rows selected"));

    // Both value preferences go back off before the second window runs: the id is then no longer
    // delivered as text, and the char keeps its two padding blanks. The dictionary facts stay off,
    // hence the plain row count at the end.
    Preferences().setBoolean(QStringLiteral("CBFieldsAsString"), false);
    Preferences().setBoolean(QStringLiteral("CBSQLWindowTrimFixedChar"), false);
    TFrmSQLWindow *plain = newWindow(QStringLiteral("select f.id, f.c from facts f"));
    ASSERT_TRUE(trigger(*plain, "actExecute"));
    const DataSet &typed = plain->singleResult()->result().SmartQuery;
    EXPECT_NE(typed.field(0).kind(), FieldKind::String);
    EXPECT_EQ(typed.valueAt(0, 1), QVariant(QStringLiteral("ab  ")));
    DataGrid &plainGrid = plain->singleResult()->DBGridSelectResult();
    plainGrid.setCurrentIndex(plainGrid.model()->index(0, 1));
    EXPECT_EQ(plain->statusText(), QStringLiteral("1 row selected"));
    window->RemoveCloseCheck();
    plain->RemoveCloseCheck();
}

namespace {

// An error stack of many lines (a recursive unit) keeps the status bar one line high; the whole text
// stays with the panel for its click.
TEST_F(SqlWindowTest, ALongErrorStackKeepsTheStatusBarOneLineHigh)
{
    main->resize(1000, 700);
    main->show();
    TFrmSQLWindow *window = newWindow(QStringLiteral("select n from t"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(trigger(*window, "actExecute"));
    auto *statusBar = window->findChild<QStatusBar *>();
    ASSERT_TRUE(statusBar);
    // Lets the layout settle, so that the height taken next is that of a status bar with one line
    // of text.
    QApplication::processEvents();
    const int oneLine = statusBar->sizeHint().height();

    // Forty lines are added to the first, 41 in all, far more than a bar could show without
    // growing.
    QString stack = QStringLiteral("ORA-06500: PL/SQL: storage error");
    for (int line = 1; line <= 40; ++line)
        stack += QStringLiteral("\nORA-06512: at \"DEMO.RECURSE\", line %1").arg(line);
    window->SetStatusBarStatus(stack);
    QApplication::processEvents();
    // The panel may show less, but its text is not shortened: the full stack must still be there
    // to read back.
    EXPECT_EQ(window->statusText(), stack);
    EXPECT_EQ(statusBar->sizeHint().height(), oneLine);
}

} // namespace

namespace {

// A statement pasted on one line too long to show whole runs whole: the condition that decides the
// result stands in the part the editor does not show.
TEST_F(SqlWindowTest, AStatementOnOneLineTooLongToShowRunsWhole)
{
    TFrmSQLWindow *window = newWindow();
    ASSERT_TRUE(window);
    // The filler alone is 7 times 2000, or 14000 characters, and it stands inside the comment, so
    // the condition comes at the very end of the line.
    const QString tail = QStringLiteral("a note ").repeated(2000) + QStringLiteral("*/ where n in (0, 2)");
    const QString statement = QStringLiteral("select n from t /* ") + tail;
    // Guards the test itself: were the limit raised above this length, nothing would be hidden and
    // the checks below would prove nothing. The text is plain ASCII, so characters and bytes count
    // the same.
    ASSERT_GT(statement.size(), LongLineTails::kShownBytes);
    QApplication::clipboard()->setText(statement);
    window->editor().paste();
    ASSERT_EQ(window->editor().text(), statement);
    // Cleared so that the count at the end covers this run alone.
    database->journal().clear();
    ASSERT_TRUE(trigger(*window, "actExecute"));
    ASSERT_TRUE(window->singleResult()) << window->statusText().toStdString();
    const MemTable &rows = window->singleResult()->result().SmartQuery;
    // T holds 1, 2 and 3, and only 2 is in the list (0, 2). One row with that value shows that the
    // condition reached the database.
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.valueAt(0, 0).toInt(), 2);
    // As the result form sends it, with the ROWID it adds.
    EXPECT_EQ(database->journal().statements().filter(tail).size(), 1);
}

} // namespace
