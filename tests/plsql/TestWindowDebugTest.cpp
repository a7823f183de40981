#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/HotKeyCodes.h"
#include "core/preferences/TDM_Pref.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "tests/core/settings/FolderLocations.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/session/OracleSession.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/testwindow/TFrmSQLTextEditorExecuteInDebugSession.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/valueeditor/TFrmCursorResult.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "tests/plsql/TestWindowDebugFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using TestWindowDebugTest = TestWindowDebugFixture;

// Space on the Active cell of a Breakpoints row, as a user ticks it.
void toggleActive(TFrmTestWindow &window, int row)
{
    DataGrid &grid = window.breakpointsGrid();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, 0));
    QTest::keyClick(&grid, Qt::Key_Space);
}

// Shows the Breakpoints tab, as a user opens it.
void showBreakpoints(TFrmTestWindow &window)
{
    window.findChild<QTabWidget *>(QStringLiteral("PCVariables"))->setCurrentIndex(2);
    DataGrid &grid = window.breakpointsGrid();
    EXPECT_TRUE(GuiTest::waitFor([&grid] { return grid.isVisible() && grid.viewport()->height() > 0; }));
}

// From the script page with `unit`'s caret at its start, a double click on the first Breakpoints
// row; `unit`'s caret line afterwards.
int caretLineAfterBreakpointDoubleClick(TFrmTestWindow &window, SyntaxEditor &unit)
{
    window.debugPages().setCurrentIndex(0);
    unit.setCursorPosition(0, 0);
    showBreakpoints(window);
    DataGrid &grid = window.breakpointsGrid();
    const QPoint nameCell = grid.visualRect(grid.model()->index(0, 3)).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, nameCell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, nameCell);
    int caretLine = -1;
    int caretIndex = -1;
    unit.getCursorPosition(&caretLine, &caretIndex);
    return caretLine;
}

} // namespace

TEST_F(TestWindowDebugTest, F9StopsOnTheScriptF11OpensTheUnitAndAGutterBreakpointStopsRun)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin print_department(50); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(window.currentDebugLine(), 0);
    EXPECT_EQ(window.debugPages().currentIndex(), 0);
    EXPECT_FALSE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_TRUE(window.debugAction("actStepInto").isEnabled());

    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_EQ(window.debugPages().count(), 2);
    EXPECT_EQ(window.debugPages().tabText(1), QStringLiteral("DEMO.PRINT_DEPARTMENT"));
    EXPECT_EQ(window.debugPages().currentIndex(), 1);
    SyntaxEditor &unit = *window.debugPageEditor(1);
    EXPECT_EQ(window.currentDebugEditor(), &unit);
    EXPECT_EQ(window.currentDebugLine(), 3) << "line 4";
    EXPECT_EQ(unit.lineMark(3), SyntaxEditor::LineMark::CurrentLine);
    EXPECT_EQ(window.callStackGrid().rowCount(), 2);

    clickGutter(unit, 5);
    EXPECT_EQ(unit.lineMark(5), SyntaxEditor::LineMark::BreakpointLine);
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.debugController().isStopped());
    EXPECT_EQ(window.currentDebugLine(), 5) << "the gutter breakpoint on line 6";
    EXPECT_EQ(unit.lineMark(5), SyntaxEditor::LineMark::CurrentBreakpointLine);
    EXPECT_EQ(unit.lineMark(3), SyntaxEditor::LineMark::SettableLine) << "a code line may take a breakpoint";
    EXPECT_EQ(window.breakpointsTable().recordCount(), 1);

    main->actions().action(QStringLiteral("actBreak"))->trigger();
    settle(window);
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_FALSE(window.debugAction("actStepInto").isEnabled());
    EXPECT_TRUE(window.CanExecute());
    EXPECT_EQ(window.currentDebugLine(), -1);
}

// Step Into on a DML line opens the trigger it fires, marked on the line the trigger runs (its lines
// count from its BEGIN), with the block below it on the call stack.
TEST_F(TestWindowDebugTest, StepIntoDmlOpensTheTriggerItFires)
{
    TFrmTestWindow &window = newDebugWindowFiringATrigger();
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(window.debugPages().count(), 2);
    EXPECT_EQ(window.debugPages().tabText(1), QStringLiteral("DEMO.EMP_SALARY_NOTE"));
    SyntaxEditor &trigger = *window.debugPageEditor(1);
    ASSERT_EQ(window.currentDebugEditor(), &trigger);
    EXPECT_EQ(trigger.text(window.currentDebugLine()).trimmed(), QStringLiteral(":new.salary := :new.salary + 0;"));
    EXPECT_EQ(trigger.lineMark(window.currentDebugLine()), SyntaxEditor::LineMark::CurrentLine);
    EXPECT_EQ(window.callStackGrid().rowCount(), 2);
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
}

TEST_F(TestWindowDebugTest, AQueryScriptRunsPlainlyAndLeavesStartEnabled)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("select count(*) from employees"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 20000));
    EXPECT_EQ(window.statusText(), QStringLiteral("Executed."));
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
}

TEST_F(TestWindowDebugTest, AProgramWindowBreakpointStopsTheRunInItsUnitAndTheGridDisablesIt)
{
    // Demo's packages carry no debug information until compiled with it: the tab menu adds it.
    TFrmProcWindow &unitWindow = open(wjPackage, "DEMO", "EMP_PKG");
    unitWindow.PageControl1().setCurrentIndex(1);
    unitWindow.findChild<QAction *>(QStringLiteral("mAdddebuginformation1"))->trigger();
    SyntaxEditor &body = unitWindow.SynMemo2();
    const int updateLine = 10; // raise_salary's UPDATE, 0-based
    clickGutter(body, updateLine);
    ASSERT_TRUE(FindGlobBreakPoint("PACKAGE BODY", "DEMO", "EMP_PKG", updateLine));

    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin emp_pkg.raise_salary(100, 0); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(window.debugPages().count(), 2);
    SyntaxEditor &unit = *window.debugPageEditor(1);
    EXPECT_EQ(window.currentDebugEditor(), &unit);
    EXPECT_EQ(window.currentDebugLine(), updateLine);
    const MemTable &rows = window.breakpointsTable();
    ASSERT_EQ(rows.recordCount(), 1) << "the global is listed once";
    EXPECT_EQ(rows.valueAt(0, 3).toString(), QStringLiteral("EMP_PKG"));
    EXPECT_EQ(rows.valueAt(0, 4).toInt(), updateLine + 1);

    // A double click on the row goes to its page and line.
    EXPECT_EQ(caretLineAfterBreakpointDoubleClick(window, unit), updateLine);
    EXPECT_EQ(window.debugPages().currentIndex(), 1);

    press(window, QKeySequence(Qt::Key_F12));
    EXPECT_EQ(window.currentDebugLine(), updateLine + 1);
    EXPECT_EQ(unit.lineMark(updateLine), SyntaxEditor::LineMark::BreakpointLine);
    toggleActive(window, 0);
    settle(window);
    EXPECT_EQ(rows.valueAt(0, 0).toString(), QStringLiteral("0"));
    EXPECT_EQ(unit.lineMark(updateLine), SyntaxEditor::LineMark::InactiveBreakpointLine);
    // The program window shows it disabled too, for as long as the run lasts.
    EXPECT_EQ(body.lineMark(updateLine), SyntaxEditor::LineMark::InactiveBreakpointLine);
    EXPECT_FALSE(body.hasBreakpoint(updateLine + 1));

    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle) << "the run went on to its end";
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_EQ(body.lineMark(updateLine), SyntaxEditor::LineMark::None);
    EXPECT_TRUE(body.hasBreakpoint(updateLine + 1));
}

TEST_F(TestWindowDebugTest, ClosePageSparesTheScriptAndTheStoppedPageAndDropsThePagesBreakpoints)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin print_department(50); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F11));
    press(window, QKeySequence(Qt::Key_F11));
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_EQ(window.debugPages().count(), 3) << messages.join(u'\n').toStdString();
    SyntaxEditor &printDepartment = *window.debugPageEditor(1);
    SyntaxEditor &departmentName = *window.debugPageEditor(2);
    ASSERT_EQ(window.currentDebugEditor(), &departmentName);

    QMenu &menu = window.debugPageMenu();
    QAction &closePage = *menu.findChild<QAction *>(QStringLiteral("mCloseTestTabPage"));
    const auto closeEnabledOn = [&](int page) {
        window.debugPages().setCurrentIndex(page);
        Q_EMIT menu.aboutToShow();
        return closePage.isEnabled();
    };
    EXPECT_FALSE(closeEnabledOn(0)) << "the script page";
    EXPECT_FALSE(closeEnabledOn(2)) << "the page the program stopped in";
    EXPECT_TRUE(closeEnabledOn(1));

    clickGutter(printDepartment, 5);
    ASSERT_EQ(window.debugController().breakPoints().size(), 1);
    printDepartment.setCursorPosition(4, 0);
    ASSERT_EQ(window.editorEvents().currentEditor(), &printDepartment);
    closePage.trigger();
    ASSERT_EQ(window.debugPages().count(), 2);
    EXPECT_EQ(window.debugPageEditor(1), &departmentName);
    EXPECT_EQ(window.debugController().breakPoints().size(), 0) << "the closed page's breakpoint went with it";
    EXPECT_EQ(window.editorEvents().currentEditor(), &window.SMSQLWinEditor());

    QAction &closeOthers = *menu.findChild<QAction *>(QStringLiteral("Closeallotherpages1"));
    window.debugPages().setCurrentIndex(0);
    closeOthers.trigger();
    EXPECT_EQ(window.debugPages().count(), 2) << "the stopped page stays";
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_EQ(window.debugController().state(), DebugController::State::Idle);
    window.debugPages().setCurrentIndex(0);
    closeOthers.trigger();
    EXPECT_EQ(window.debugPages().count(), 1) << "after the run every unit page may close";
}

TEST_F(TestWindowDebugTest, TheBreakpointsTabSortsFindsAndEnablesDisablesAndDeletesTheSelectedRows)
{
    TFrmTestWindow &window = newDebugWindow(
        QStringLiteral("begin\n  print_department(50);\n  print_department(60);\n  print_department(70);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    SyntaxEditor &script = *window.debugPageEditor(0);
    for (const int line : {1, 2, 3})
        clickGutter(script, line);
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.debugController().isStopped());
    ASSERT_NE(window.currentDebugLine(), 3) << "line 4's mark is its breakpoint's";
    DataGrid &grid = window.breakpointsGrid();
    MemTable &rows = window.breakpointsTable();
    ASSERT_EQ(rows.recordCount(), 3);
    showBreakpoints(window);
    const auto lines = [&rows] {
        QList<int> shown;
        for (int row = 0; row < rows.recordCount(); ++row)
            shown.append(rows.valueAt(row, 4).toInt());
        return shown;
    };

    // Two clicks on the Line title sort the rows by number, descending.
    QHeaderView &header = *grid.horizontalHeader();
    const QPoint lineTitle(header.sectionViewportPosition(4) + 8, 6);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, lineTitle);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, lineTitle);
    EXPECT_EQ(lines(), QList<int>({4, 3, 2}));
    // The filter row finds the rows of a line.
    grid.setFilterText(4, QStringLiteral("3"));
    EXPECT_EQ(lines(), QList<int>{3});
    grid.setFilterText(4, QString());
    ASSERT_EQ(rows.recordCount(), 3);

    const auto trigger = [this, &window](const char *name) {
        window.findChild<QAction *>(QString::fromLatin1(name))->trigger();
        settle(window);
    };
    trigger("tbDisableAllBreakpoints");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rows.valueAt(row, 0).toString(), QStringLiteral("0")) << row;
    EXPECT_EQ(script.lineMark(3), SyntaxEditor::LineMark::InactiveBreakpointLine);
    trigger("tbEnableAllBreakpoints");
    EXPECT_EQ(rows.valueAt(2, 0).toString(), QStringLiteral("1"));
    EXPECT_EQ(script.lineMark(3), SyntaxEditor::LineMark::BreakpointLine);

    // Ctrl+click marks two rows; Delete Selected takes both.
    const auto clickRow = [&grid](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualRect(grid.model()->index(row, 3)).center());
    };
    clickRow(0, {});
    clickRow(2, Qt::ControlModifier);
    trigger("tbDeleteSelectedBreakpoint");
    EXPECT_EQ(lines(), QList<int>{3});
    EXPECT_EQ(window.debugController().breakPoints().size(), 1);
    EXPECT_EQ(script.lineMark(3), SyntaxEditor::LineMark::SettableLine);
    trigger("tbDeleteAllBreakpoints");
    EXPECT_EQ(rows.recordCount(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    settle(window);
}

using GridRowsBreakpoints = TestWindowDebugFixture;

// With the filter row keeping the active rows, the box ticked off leaves the view: the breakpoint of
// that row is disabled, not the one of the row that moves up in its place.
TEST_F(GridRowsBreakpoints, TheActiveBoxUnderAFilterChangesTheBreakpointOfTheRowTicked)
{
    TFrmTestWindow &window = newDebugWindow(
        QStringLiteral("begin\n  print_department(50);\n  print_department(60);\n  print_department(70);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    SyntaxEditor &script = *window.debugPageEditor(0);
    for (const int line : {1, 2, 3})
        clickGutter(script, line);
    press(window, QKeySequence(Qt::Key_F8)); // a stop lists the breakpoints
    ASSERT_TRUE(window.debugController().isStopped());
    DataGrid &grid = window.breakpointsGrid();
    MemTable &rows = window.breakpointsTable();
    ASSERT_EQ(rows.recordCount(), 3);
    showBreakpoints(window);
    grid.setFilterText(0, QStringLiteral("= 1"));
    ASSERT_EQ(rows.recordCount(), 3);
    ASSERT_EQ(rows.valueAt(0, 4).toInt(), 2);
    ASSERT_EQ(window.currentDebugLine(), 2) << "stopped on line 3";
    toggleActive(window, 0);
    settle(window);
    EXPECT_EQ(script.lineMark(1), SyntaxEditor::LineMark::InactiveBreakpointLine) << "line 2, the row ticked";
    // Ticking line 4's row posts line 2's first, which leaves the view and moves line 4's row up.
    toggleActive(window, 2);
    settle(window);
    EXPECT_EQ(script.lineMark(3), SyntaxEditor::LineMark::InactiveBreakpointLine) << "line 4, the row ticked";
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    settle(window);
}

// Closing while stopped asks, ends the run and goes only once the run has ended; No keeps both.
TEST_F(TestWindowDebugTest, ClosingMidRunEndsTheRunAndTheWindowGoesAfterIt)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin print_department(50); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    auto *subWindow = qobject_cast<QMdiSubWindow *>(window.parentWidget());
    ASSERT_NE(subWindow, nullptr);

    answer = mrNo;
    subWindow->close();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(window.debugController().isStopped()) << "No keeps the run";

    answer = mrYes;
    QPointer<QObject> closing(&window);
    subWindow->close();
    EXPECT_FALSE(closing.isNull()) << "the window waits for the run's end";
    answer = mrNo; // then the usual close: the script is not saved
    const bool gone = GuiTest::waitFor(
        [&] {
            if (closing.isNull())
                return true;
            clock.advance(100);
            return false;
        },
        30000);
    EXPECT_TRUE(gone) << messages.join(u'\n').toStdString();
}

// A target session whose release never returns is left to its call: the window goes on at once with
// a fresh session, and the left one is rolled back and logged off when its call comes back.
TEST_F(TestWindowDebugTest, ASessionLeftToItsCallIsReplacedAndRolledBackWhenItReturns)
{
    TFrmTestWindow &window = newDebugWindow(
        QStringLiteral("begin\n  update employees set salary = salary + 1 where employee_id = 100;\n  print_department(50);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F12));
    ASSERT_TRUE(window.debugController().isStopped());
    const auto lockedObjects = [] { return SelectSQLCommandDM(QStringLiteral("select count(*) from v$locked_object")); };
    ASSERT_EQ(lockedObjects(), QStringLiteral("1"));
    OracleSession *const left = window.windowSession();
    holdTheTargetsRelease();
    window.BreakSQL();
    ASSERT_TRUE(untilIdle(window)) << "the release gives up at its deadline";
    EXPECT_NE(window.windowSession(), left);
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
    EXPECT_TRUE(window.CanExecute());

    // A new run goes on the fresh session while the left call still waits.
    window.SMSQLWinEditor().setText(QStringLiteral("begin\n  print_department(50);\nend;"));
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    // The start's logon dialog has come and gone: the key goes to the main window, active again.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(window.GetActiveSynMemo(), Qt::Key_F8);
    ASSERT_TRUE(untilIdle(window));
    EXPECT_TRUE(window.debugController().hasRunningCalls()) << "the left call has not come back";
    EXPECT_EQ(lockedObjects(), QStringLiteral("1"));

    left->breakExec();
    ASSERT_TRUE(GuiTest::waitFor([&] { return !window.debugController().hasRunningCalls(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(lockedObjects(), QStringLiteral("0"));
}

// A run that changed rows and is stopped gets its transaction back when Break ends it.
TEST_F(TestWindowDebugTest, BreakEndsAStoppedRunThatChangedRows)
{
    TFrmTestWindow &window = newDebugWindow(
        QStringLiteral("begin\n  update employees set salary = salary + 1 where employee_id = 100;\n  print_department(50);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    press(window, QKeySequence(Qt::Key_F12));
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_TRUE(window.debugController().isStopped());
    window.BreakSQL();
    settle(window);
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_TRUE(window.debugAction("actStartDebugger").isEnabled());
}

// While stopped, a statement runs in the debugged session's transaction and a query's rows, even of
// unnamed and repeated columns, open as text in the Dataset viewer; a bad statement shows its error.
TEST_F(TestWindowDebugTest, SqlInTheDebugSessionSeesTheRunsWorkAndShowsAQuerysRows)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin\n  print_department(50);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped());
    QAction &action = window.debugAction("actExecuteSQLInDebugSession");
    ASSERT_TRUE(action.isEnabled());
    const auto send = [&](const QString &sql) {
        QTimer::singleShot(0, [sql, &window] {
            TFrmSQLTextEditorExecuteInDebugSession &dialog = TFrmSQLTextEditorExecuteInDebugSession::instance(*window.window());
            dialog.SynMemo1->setText(sql);
            dialog.bOK->click();
        });
        action.trigger();
        settle(window);
    };

    send(QStringLiteral("update employees set salary = 4321 where employee_id = 100"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    send(QStringLiteral("select count(*), count(*), max(salary) from employees where employee_id = 100"));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    auto *viewer = dynamic_cast<TFrmCursorResult *>(main->activeTaskWindow());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle().contains(QStringLiteral("Dataset viewer")), true) << viewer->windowTitle().toStdString();
    DataGrid &grid = viewer->FrmData().DBGridSelectResult();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    QStringList cells;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        cells << grid.model()->index(0, column).data().toString();
    EXPECT_TRUE(cells.join(u',').endsWith(QStringLiteral("1,1,4321"))) << cells.join(u',').toStdString();
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select salary from employees where employee_id = 100")) == QStringLiteral("4321"), false)
        << "the change is the debugged session's, not yet committed";

    send(QStringLiteral("select nothing from nowhere"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-"))) << messages.first().toStdString();

    // Longer than DBMS_DEBUG.EXECUTE takes: refused with the limit, nothing sent.
    const QString longBlock = QStringLiteral("begin null; end;") + QString(32767, u' ');
    send(longBlock);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("at most 32767 characters"))) << messages.last().toStdString();
    const QStringList sent = database->journal().statements();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const QString &sql) { return sql.contains(QStringLiteral("begin null; end;")); }));
}

// The debug commands take their keys from the hot-key rows of the preferences: a key rebound there
// steps once the preferences are applied, and the old one no longer does.
TEST_F(TestWindowDebugTest, ARebindingInThePreferencesHotKeysStepsWithTheNewKey)
{
    QTemporaryDir dir;
    FolderLocations locations(dir.path());
    TDM_Pref pref(locations);
    pref.LoadTables();
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin print_department(50); end;"));
    window.show();
    EXPECT_EQ(window.debugAction("actStepInto").shortcut(), QKeySequence(Qt::Key_F11));

    ASSERT_TRUE(pref.MT_HotKeys->locate(QStringLiteral("ID"), 23));
    pref.MT_HotKeys->edit();
    pref.MT_HotKeys->fieldByName(QStringLiteral("Keys")).setValue(*HotKeyCodes::shortcutFromKey(Qt::CTRL | Qt::Key_F7));
    pref.MT_HotKeys->post();
    pref.SaveTables();
    ApplyPreferences(Preferences(), false);
    EXPECT_EQ(window.debugAction("actStepInto").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
    EXPECT_EQ(window.debugAction("actStepInto").toolTip(), QStringLiteral("Step Into (Ctrl+F7)"));

    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    press(window, QKeySequence(Qt::Key_F11));
    EXPECT_EQ(window.debugPages().count(), 1) << "F11 steps no more";
    press(window, QKeySequence(Qt::CTRL | Qt::Key_F7));
    ASSERT_EQ(window.debugPages().count(), 2);
    EXPECT_EQ(window.debugPages().tabText(1), QStringLiteral("DEMO.PRINT_DEPARTMENT"));
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    settle(window);
}

// Goto Next Exception stops where an application error is raised in a unit with debug information,
// though nothing handles it.
TEST_F(TestWindowDebugTest, GotoNextExceptionStopsAtAnApplicationErrorsRaise)
{
    ExecuteSQLCommandDM(QStringLiteral("alter package emp_pkg compile debug"));
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin emp_pkg.raise_salary(-1, 5); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    window.debugAction("actGotoNextException").trigger();
    settle(window);
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(window.debugPages().count(), 2);
    SyntaxEditor &body = *window.debugPageEditor(1);
    EXPECT_EQ(window.currentDebugEditor(), &body);
    EXPECT_TRUE(body.text(window.currentDebugLine()).contains(QLatin1StringView("raise_application_error")))
        << body.text(window.currentDebugLine()).toStdString();
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_TRUE(window.lastError().startsWith(QLatin1StringView("ORA-20001"))) << window.lastError().toStdString();
}

// What is read at a stop besides its place may fail: the stop stands on its new line with its step
// commands, and the status says what could not be read.
TEST_F(TestWindowDebugTest, AFailedReadAtAStopKeepsTheNewLineAndTheStepCommands)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin\n  print_department(50);\n  print_department(60);\nend;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    const auto failOnce = [this](const char *pattern, int code, const char *text) {
        ScriptedResponse failure;
        failure.pattern = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
        failure.errorCode = code;
        failure.errorText = QString::fromLatin1(text);
        failure.times = 1;
        database->responses().add(failure);
    };
    ASSERT_EQ(window.currentDebugLine(), 1);
    failOnce("print_backtrace", 6502, "PL/SQL: numeric or value error: character string buffer too small");
    press(window, QKeySequence(Qt::Key_F12));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(window.currentDebugLine(), 2);
    EXPECT_EQ(window.callStackGrid().rowCount(), 0);
    EXPECT_TRUE(window.statusText().startsWith(QLatin1StringView("The call stack could not be read: ORA-06502")))
        << window.statusText().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // The unit's source cannot be read: its page says so, and the steps go on.
    failOnce("from sys\\.all_objects", 942, "table or view does not exist");
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_TRUE(window.debugController().isStopped());
    EXPECT_TRUE(messages.join(u'\n').contains(QLatin1StringView("ORA-00942"))) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(window.debugAction("actStepInto").isEnabled());
    EXPECT_TRUE(window.debugAction("tbRun").isEnabled());
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
}

// The debugger's session is set up as the window's: the date format of the preferences.
TEST_F(TestWindowDebugTest, TheDebugSessionGetsTheWindowSessionsDateFormat)
{
    Preferences().setText(QStringLiteral("ENLS_DATE_FORMAT"), QStringLiteral("YYYY/MM/DD"));
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin print_department(50); end;"));
    window.show();
    press(window, QKeySequence(Qt::Key_F9));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    auto *debugger = window.findChild<OracleSession *>(QStringLiteral("DEBUG_SESSION"));
    ASSERT_NE(debugger, nullptr);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select to_char(date '2026-12-17') from dual"), {}, {}, debugger),
              QStringLiteral("2026/12/17"));
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    settle(window);
}
