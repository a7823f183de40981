/*
 * Tests the program unit window from loading to compiling: source texts, error lists, breakpoints,
 * merging with server changes, and saving and restoring open windows. The tests steer the server
 * through staged answers and then look at the statements in its journal, the messages caught by
 * the fixture and the state of the window. Message boxes are answered by the fixture's answer
 * value, so a test sets it before the step that asks. Reading compiledStatements() also starts a
 * new count, which is why it is often called with its result ignored just before a compile.
 */
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "objects/operations/UObjectsOperations.h"
#include "plsql/navigator/CodeNavigatorPanel.h"
#include "plsql/procwindow/UnitErrorsGrid.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "shell/restore/SessionBackup.h"
#include "tests/plsql/ProgramUnitFixture.h"

#include "core/files/TempDir.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Adds nothing to the fixture; it gives the tests of this window a suite name of their own.
class ProgramUnitWindowTest : public ProgramUnitFixture
{
};

TEST_F(ProgramUnitWindowTest, InitLoadsEachKindOfUnit)
{
    // The condition is needed further down, where the when clause is looked for in the loaded
    // text.
    ExecuteSQLCommandDM("CREATE OR REPLACE TRIGGER demo_when_trg BEFORE UPDATE ON departments FOR EACH ROW "
                        "WHEN (new.department_id > 0) BEGIN NULL; END;");
    ExecuteSQLCommandDM("CREATE OR REPLACE PROCEDURE \"Mixed Case\" IS BEGIN NULL; END;");
    ExecuteSQLCommandDM("CREATE OR REPLACE TYPE point_t AS OBJECT (x NUMBER, y NUMBER, MEMBER FUNCTION norm RETURN NUMBER)");
    ExecuteSQLCommandDM("CREATE OR REPLACE TYPE BODY point_t AS MEMBER FUNCTION norm RETURN NUMBER IS BEGIN RETURN x; END; END;");
    struct Case
    {
        TObjectTypeWj type;
        QString owner, name;
        bool twoTabs;
        QString typeText, type2Text, start1, start2;
    };
    // Quoted owners and names are accepted, but the window keeps them without quotes. A procedure
    // that does not exist opens with an empty editor, while a missing trigger still gets the start
    // of its create statement.
    const Case cases[] = {
        {wjPackage, "DEMO", "EMP_PKG", true, "PACKAGE", "PACKAGE BODY", "CREATE OR REPLACE PACKAGE", "CREATE OR REPLACE PACKAGE BODY"},
        {wjPackageProcFunc, "DEMO", "PAYROLL_PKG", true, "PACKAGE", "PACKAGE BODY", "CREATE OR REPLACE PACKAGE", "CREATE OR REPLACE PACKAGE BODY"},
        {wjType, "DEMO", "POINT_T", true, "TYPE", "TYPE BODY", "CREATE OR REPLACE TYPE", "CREATE OR REPLACE TYPE BODY"},
        {wjTrigger, "DEMO", "EMPLOYEES_BIU", false, "TRIGGER", "", "CREATE OR REPLACE TRIGGER employees_biu", ""},
        {wjTrigger, "DEMO", "DEMO_WHEN_TRG", false, "TRIGGER", "", "CREATE OR REPLACE TRIGGER", ""},
        // Another owner's trigger names that owner, so that F8 replaces it instead of copying it.
        {wjTrigger, "SALES", "CUSTOMERS_BI", false, "TRIGGER", "", "CREATE OR REPLACE TRIGGER SALES.customers_bi", ""},
        {wjProcedure, "\"DEMO\"", "\"Mixed Case\"", false, "PROCEDURE", "", "CREATE OR REPLACE PROCEDURE", ""},
        {wjProcedure, "DEMO", "DROPPED_LONG_AGO", false, "PROCEDURE", "", "", ""},
        {wjTrigger, "DEMO", "DROPPED_TRIGGER", false, "TRIGGER", "", "CREATE OR REPLACE TRIGGER ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.owner + u'.' + c.name).toStdString());
        TFrmProcWindow &w = open(c.type, c.owner, c.name);
        EXPECT_EQ(w.bodyTabVisible(), c.twoTabs);
        EXPECT_EQ(w.unitIdentity().FObjectTypeStr, c.typeText);
        EXPECT_EQ(w.FObjectType2Str(), c.type2Text);
        EXPECT_FALSE(w.unitIdentity().FObjectOwner.contains(u'"'));
        EXPECT_FALSE(w.unitIdentity().FObjectName.contains(u'"'));
        EXPECT_TRUE(w.SynMemo1().text().startsWith(c.start1, Qt::CaseInsensitive))
            << w.SynMemo1().text().left(60).toStdString();
        // Every text starts with an empty string, so the check above proves nothing for an empty
        // start1; here the editor has to be really empty.
        if (c.start1.isEmpty()) {
            EXPECT_TRUE(w.SynMemo1().text().isEmpty());
        }
        EXPECT_TRUE(w.SynMemo2().text().startsWith(c.start2, Qt::CaseInsensitive));
        EXPECT_FALSE(w.NeedSave());
        EXPECT_FALSE(w.NeedCompile());
    }
    const QString when = open(wjTrigger, "DEMO", "DEMO_WHEN_TRG").SynMemo1().text();
    // The clause is laid out by the window, not copied: the trigger was created with "WHEN (", and
    // the editor shows "when(" with a line break after the condition.
    EXPECT_TRUE(when.contains("when(new.department_id > 0)\n")) << when.toStdString();
    EXPECT_FALSE(open(wjTrigger, "DEMO", "EMPLOYEES_BIU").SynMemo1().text().contains("when("));

    TFrmProcWindow &java = open(wjJava_Source, "DEMO", "NO_SUCH_CLASS");
    // The highlighting follows the type of object that was asked for.
    EXPECT_EQ(java.SynMemo1().syntaxLanguage(), SyntaxLanguage::Java);
    EXPECT_EQ(open(wjPackage, "DEMO", "EMP_PKG").SynMemo1().syntaxLanguage(), SyntaxLanguage::Plsql);
}

TEST_F(ProgramUnitWindowTest, AnOpenUnitIsReusedAndTheRequestPositionsTheCaret)
{
    TFrmProcWindow &whole = open(wjPackage, "DEMO", "EMP_PKG");
    // The addresses are compared, so this has to be the very same window and not a second one with
    // equal contents.
    EXPECT_EQ(&open(wjPackage, "DEMO", "EMP_PKG"), &whole);
    EXPECT_EQ(main->taskWindows().size(), 1);

    // A member gets a window of its own, on the body's routine.
    TFrmProcWindow &member = open(wjPackageProcFunc, "DEMO", "EMP_PKG", "RAISE_SALARY");
    EXPECT_NE(&member, &whole);
    EXPECT_EQ(member.PageControl1().currentIndex(), 1);
    const int line = member.SynMemo2().caretLineColumn().line;
    // The caret's line counts from 1 and text(line) from 0, hence the minus one.
    EXPECT_TRUE(member.SynMemo2().text(line - 1).contains("PROCEDURE raise_salary")) << line;

    // The fourth argument is the member, left empty here; the fifth is a line counted from 1.
    TFrmProcWindow &atLine = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT", {}, 4);
    EXPECT_EQ(atLine.SynMemo1().caretLineColumn().line, 4);
}

TEST_F(ProgramUnitWindowTest, ErrorsAreListedAndADoubleClickPutsTheCaretOnTheirLine)
{
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "ARCHIVE_OLD_EMPLOYEES");
    UnitErrorsGrid &grid = w.DBGridErr1();
    ASSERT_FALSE(grid.isHidden());
    ASSERT_FALSE(grid.errors().isEmpty());
    EXPECT_TRUE(w.DBGridErr2().isHidden());
    // Read before the click, so the expected line comes from the error list and not from the jump
    // under test.
    const int line = grid.errors().valueAt(0, grid.errors().fieldByName("LINE").index()).toInt();

    // The cell's rectangle is only usable once the grid has been laid out, so the test waits for a
    // viewport with some height.
    ASSERT_TRUE(GuiTest::waitFor([&grid] { return grid.isVisible() && grid.viewport()->height() > 0; }));
    grid.setCurrentIndex(grid.model()->index(0, 1));
    const QPoint cell = grid.visualRect(grid.currentIndex()).center();
    // An item view takes a double click as one only if the same cell was pressed before; otherwise
    // it handles it as a plain press.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(w.SynMemo1().caretLineColumn().line, line);
    EXPECT_EQ(w.SynMemo1().errorLine(), line);
    // The first edit of the tab clears its error line.
    w.SynMemo1().insert("-- ");
    EXPECT_EQ(w.SynMemo1().errorLine(), -1);
}

TEST_F(ProgramUnitWindowTest, ABodysMissingRoutineJumpsIntoTheSpecificationAndRefreshKeepsTheTopLine)
{
    // Staged before the window opens, since the errors are read while it loads. Both rows carry a
    // 2 in column T and so belong to the body's grid, which leaves the specification's grid
    // hidden.
    stage("from sys.user_errors", {"T", "ATTRIBUTE", "LINE", "POSITION", "TEXT"},
          {{2, "ERROR", 9, 3, "PLS-00103: Encountered the symbol"},
           {2, "ERROR", 3, 13, "PLS-00323: subprogram or cursor 'GET_SALARY' is declared in a package specification"}});
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    UnitErrorsGrid &grid = w.DBGridErr2();
    EXPECT_TRUE(w.DBGridErr1().isHidden());
    ASSERT_EQ(grid.errors().recordCount(), 2);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    w.JumpToError(2);
    EXPECT_EQ(w.PageControl1().currentIndex(), 1);
    EXPECT_EQ(w.SynMemo2().errorLine(), 9);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    w.JumpToError(2);
    EXPECT_EQ(w.PageControl1().currentIndex(), 0);
    EXPECT_EQ(w.SynMemo1().errorLine(), 3);
    EXPECT_EQ(w.SynMemo1().caretLineColumn().column, 13);

    // An editor of a few lines, so that the body scrolls.
    main->resize(900, 360);
    w.PageControl1().setCurrentIndex(1);
    // The resize takes effect later, through the event loop. With 15 or more lines on screen the
    // body might not scroll at all.
    ASSERT_TRUE(GuiTest::waitFor([&w] { return w.SynMemo2().SendScintilla(QsciScintilla::SCI_LINESONSCREEN) < 15; }));
    w.SynMemo2().insert("-- an edit the refresh drops\n");
    w.SynMemo2().setFirstVisibleLine(10);
    const int topLine = w.SynMemo2().firstVisibleLine();
    ASSERT_GT(topLine, 0);
    w.RefreshSourceCode();
    EXPECT_EQ(w.SynMemo2().firstVisibleLine(), topLine);
    EXPECT_FALSE(w.SynMemo2().text().contains("an edit the refresh drops"));
    EXPECT_FALSE(w.NeedSave());
}

TEST_F(ProgramUnitWindowTest, CompileDecisionsFollowWhatChanged)
{
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    // Drops the statements run so far, so that the next call returns only those of the compile in
    // between.
    compiledStatements();
    // The specification as loaded, not recompiled by anyone since: only the body.
    compile(w);
    EXPECT_EQ(compiledStatements(), QStringList{"CREATE OR REPLACE PACKAGE BODY EMP_PKG AS"});
    // Only the first eight characters are compared, as the time taken follows them.
    EXPECT_EQ(w.statusText().left(8), "Done in ");
    EXPECT_EQ(browserCalls.last(), "state PACKAGE DEMO.EMP_PKG valid");

    // An edited specification with an error: compiled, failing silently, the body skipped.
    const QString specification = w.SynMemo1().text();
    // replace() changes the string it is called on, so it works on a copy and the correct text
    // stays at hand for the next step. The added PROCEDURE has no name, which makes the
    // specification fail.
    w.SynMemo1().setText(QString(specification).replace("RETURN NUMBER;", "RETURN NUMBER;\n  PROCEDURE ;"));
    compile(w);
    EXPECT_EQ(compiledStatements(), QStringList{"CREATE OR REPLACE PACKAGE EMP_PKG AS"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(w.DBGridErr1().isHidden());
    EXPECT_TRUE(w.statusText().isEmpty());
    EXPECT_EQ(browserCalls.last(), "state PACKAGE DEMO.EMP_PKG invalid");

    // A blank body is not compiled; a final "/" line is not sent.
    w.SynMemo1().setText(specification + "\n/\n");
    w.SynMemo2().setText("   \n");
    compile(w);
    QStringList creates;
    // The whole statement is needed here to see how it ends, while the lists compared above hold
    // just its opening line.
    for (const QString &sql : database->journal().statements()) {
        if (sql.trimmed().startsWith("create", Qt::CaseInsensitive))
            creates.append(sql);
    }
    ASSERT_EQ(creates.size(), 1);
    EXPECT_TRUE(creates.first().trimmed().endsWith("END emp_pkg;")) << creates.first().toStdString();
    EXPECT_TRUE(w.DBGridErr1().isHidden());
    EXPECT_TRUE(w.compiledSpecification());
    EXPECT_FALSE(w.compiledBody());
}

TEST_F(ProgramUnitWindowTest, OnlyOtherServerErrorsReachTheUser)
{
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    // The outcome depends on the error: 4043 and 6545 are shown to the user, the second even with
    // a PLS code in its text, while 6550 is an ordinary compilation error and brings no message.
    stageError("create or replace procedure", 4043, "object does not exist");
    compile(w);
    ASSERT_EQ(messages.size(), 1);
    // takeFirst() also empties the list, so the next size check counts only new messages. The
    // error number is padded to five digits: 4043 becomes ORA-04043.
    EXPECT_EQ(messages.takeFirst(), "ORA-04043: object does not exist");

    stageError("create or replace procedure", 6545, "PL/SQL: compilation error - compilation aborted PLS-00101");
    compile(w);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.takeFirst().startsWith("ORA-06545"));

    stageError("create or replace procedure", 6550, "line 1, column 1: PLS-00103: Encountered the symbol");
    compile(w);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.CanExecute());
}

TEST_F(ProgramUnitWindowTest, TheProtectionLevelGuardsTheCompile)
{
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    compiledStatements();
    ActiveConnectionSettings().ProtExecProgWnd = plRefuse;
    compile(w);
    EXPECT_TRUE(compiledStatements().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.takeFirst(), "It was protection level set for Execute command for this connection.");

    ActiveConnectionSettings().ProtExecProgWnd = plAsk;
    answer = mrNo;
    compile(w);
    EXPECT_TRUE(compiledStatements().isEmpty());
    // This message is the question itself; the refusal from the first part was already taken out.
    EXPECT_EQ(messages.size(), 1);
    answer = mrYes;
    compile(w);
    EXPECT_EQ(compiledStatements().size(), 1);
}

TEST_F(ProgramUnitWindowTest, BreakAndEarlyEndsLeaveTheWindowReadyToRunAgain)
{
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    ScriptedResponse slow;
    slow.pattern = QRegularExpression("create or replace procedure", QRegularExpression::CaseInsensitiveOption);
    slow.delayMs = 10000;
    // The answer is used up by one statement, and the timer below relies on that to see when the
    // server has taken it.
    slow.times = 1;
    database->responses().add(slow);
    bool breakWasOn = false;
    // Break once the server is inside the slow compile, however late the worker gets there.
    QTimer breakWhenSlow;
    breakWhenSlow.setInterval(20);
    QObject::connect(&breakWhenSlow, &QTimer::timeout, &w, [&] {
        // As long as the scripted answer still matches, the compile has not reached the server and
        // there would be nothing to break.
        if (database->responses().matches(QStringLiteral("create or replace procedure")))
            return;
        // Stopped first so that Break is sent once. The button states are noted before the break,
        // because afterwards the window is ready to run again.
        breakWhenSlow.stop();
        breakWasOn = w.CanBreak() && !w.CanExecute();
        w.BreakSQL();
    });
    breakWhenSlow.start();
    QElapsedTimer timer;
    timer.start();
    compile(w);
    EXPECT_TRUE(breakWasOn);
    // Without the break the compile would take the full 10000 ms, so a shorter time shows that it
    // was cut off.
    EXPECT_LT(timer.elapsed(), slow.delayMs) << "Break cut the compile short";
    EXPECT_TRUE(w.CanExecute());
    EXPECT_FALSE(w.CanBreak());

    // The server-change check cannot read the source: the compile ends there, the window runs again.
    Preferences().setBoolean("CBCheckForUpdatesBeforeCompiling", true);
    stageError("all_source|user_source", 942, "table or view does not exist", 5);
    // Triggered directly and not through compile(), because the error leaves the action as an
    // exception. The window must have reset its buttons by then.
    EXPECT_THROW(main->actions().action(QStringLiteral("actExecute"))->trigger(), OracleError);
    EXPECT_TRUE(w.CanExecute());
    EXPECT_FALSE(w.CanBreak());
}

TEST_F(ProgramUnitWindowTest, AGutterClickOnACodeLineTogglesAGlobalBreakpoint)
{
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    SyntaxEditor &body = w.SynMemo2();
    const int codeLine = 3; // "BEGIN" of get_salary, 0-based
    const int blankLine = 7;
    // Sends the editor's own signal, so no mouse position is needed. Its line counts from 0.
    const auto click = [&](int margin, int line) { Q_EMIT body.marginClicked(margin, line, Qt::NoModifier); };

    click(SyntaxEditor::kSymbolMargin, codeLine);
    EXPECT_TRUE(FindGlobBreakPoint("PACKAGE BODY", "DEMO", "EMP_PKG", codeLine));
    // Breakpoints are kept by type, owner, name and line, so one in the body does not appear at
    // the same line of the specification.
    EXPECT_FALSE(FindGlobBreakPoint("PACKAGE", "DEMO", "EMP_PKG", codeLine));
    EXPECT_TRUE(body.hasBreakpoint(codeLine + 1));
    click(SyntaxEditor::kSymbolMargin, blankLine);
    click(SyntaxEditor::kFoldMargin, codeLine + 1);
    // A click on a blank line sets nothing, nor does one in the fold margin beside a code line, so
    // the first breakpoint is still the only one.
    EXPECT_EQ(GlobBreakPointLines("PACKAGE BODY", "DEMO", "EMP_PKG"), QList<int>{codeLine});
    click(SyntaxEditor::kSymbolMargin, codeLine);
    EXPECT_FALSE(FindGlobBreakPoint("PACKAGE BODY", "DEMO", "EMP_PKG", codeLine));
    EXPECT_TRUE(body.breakpointLines().isEmpty());
}

TEST_F(ProgramUnitWindowTest, AddDebugInformationLeavesTheTestCheckNothingToAsk)
{
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    // Declining leaves the package without debug information, so the command below still has
    // something to add.
    answer = mrNo;
    CheckDebugInformationInProc(wjPackage, "DEMO", "EMP_PKG");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.takeFirst().contains("package body EMP_PKG"));
    compiledStatements();
    w.mAdddebuginformation1Click();
    EXPECT_EQ(compiledStatements(), QStringList{"ALTER PACKAGE  EMP_PKG COMPILE DEBUG"});
    EXPECT_EQ(messages.takeFirst(), QStringLiteral("Debug information added.")) << "as the browser's command says it";
    CheckDebugInformationInProc(wjPackage, "DEMO", "EMP_PKG");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(ProgramUnitWindowTest, ANewWindowCompilesATypedProcedureAndTellsTheBrowser)
{
    main->actions().action(QStringLiteral("NewProgramBlankAction"))->trigger();
    TFrmProcWindow &w = activeWindow();
    EXPECT_FALSE(w.bodyTabVisible());
    w.SynMemo1().setText("create or replace procedure typed_here is\nbegin\n  null;\nend;\n");
    compile(w);
    // The blank window takes its type and name from the compiled text, and typed_here is stored in
    // capitals like any unquoted Oracle name.
    EXPECT_EQ(w.unitIdentity().FObjectType, wjProcedure);
    EXPECT_EQ(w.unitIdentity().FObjectName, "TYPED_HERE");
    EXPECT_TRUE(w.windowTitle().endsWith("Edit procedure TYPED_HERE")) << w.windowTitle().toStdString();
    EXPECT_EQ(SelectSQLCommandDM("select status from user_objects where object_name = 'TYPED_HERE'"), "VALID");
}

} // namespace

namespace {

// A stand-in merge program on the path: it saves the editor's text ("mine", the third pane) with a
// line of its own as the merge, and notes its arguments.
class MergeProgramTest : public ProgramUnitFixture
{
protected:
    void SetUp() override
    {
        ProgramUnitFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        oldPath = qgetenv("PATH");
        // Only the stand-in merge program, where a test puts one.
        qputenv("PATH", folder.path().toUtf8() + ":/usr/bin:/bin");
        Preferences().setBoolean("CBCheckForUpdatesBeforeCompiling", true);
    }

    void TearDown() override
    {
        // The environment belongs to the whole process, so the old path has to be back before
        // other tests run.
        qputenv("PATH", oldPath);
        ProgramUnitFixture::TearDown();
    }

    void installMergeProgram()
    {
        QFile script(folder.filePath("meld"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments file doubles as proof that the program ran. The loop skips each --label
        // with its value, keeps the --output path and collects the rest as the panes; the third is
        // copied to the output with "-- merged" added. Pane paths must not contain blanks, since
        // "set -- $files" splits at them.
        script.write("#!/bin/sh\n"
                     "echo \"$@\" > \"" + folder.filePath("arguments").toUtf8() + "\"\n"
                     "while [ $# -gt 0 ]; do case \"$1\" in --label) shift 2;; --output) out=\"$2\"; shift 2;;"
                     " *) files=\"$files $1\"; shift;; esac; done\n"
                     "set -- $files\n"
                     "{ cat \"$3\"; printf '\\n-- merged'; } > \"$out\"\n");
        script.close();
        // Without the execute permission the script would not be found as a program on the path.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QTemporaryDir folder;
    QByteArray oldPath;
};

TEST_F(MergeProgramTest, AServerChangeIsMergedBeforeTheCompile)
{
    installMergeProgram();
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    // Unchanged on the server: no merge.
    compile(w);
    EXPECT_FALSE(QFile::exists(folder.filePath("arguments")));

    ExecuteSQLCommandDM("create or replace procedure print_department(p_department_id in number) is\n"
                        "begin\n  null; -- changed by someone else\nend;");
    // The editor gets a change of its own as well, so the result can show that it survived the
    // merge.
    w.SynMemo1().append("\n-- mine");
    compiledStatements();
    compile(w);
    EXPECT_TRUE(QFile::exists(folder.filePath("arguments")));
    // "-- mine" comes from the editor and "-- merged" from the script, so the window took over the
    // merged file and not the server's text.
    EXPECT_TRUE(w.SynMemo1().text().endsWith("-- mine\n-- merged")) << w.SynMemo1().text().toStdString();
    ASSERT_EQ(compiledStatements().size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    // The merge's files are gone.
    EXPECT_TRUE(QDir(GetTempDir()).entryList({"temp_*.txt"}).isEmpty());
}

TEST_F(MergeProgramTest, WithoutAMergeProgramTheUserIsToldAndTheCompileGoesOn)
{
    // The path set for these tests still includes /usr/bin, so a merge program installed there
    // would start and wait for the user.
    if (!QStandardPaths::findExecutable("meld").isEmpty() || !QStandardPaths::findExecutable("kdiff3").isEmpty())
        GTEST_SKIP() << "a merge program is installed";
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    ExecuteSQLCommandDM("create or replace procedure print_department(p_department_id in number) is\nbegin\n  null;\nend;");
    compiledStatements();
    compile(w);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("No merge program found")) << messages.first().toStdString();
    EXPECT_EQ(compiledStatements().size(), 1);
    // The server's new version has only null in its body, so dbms_output shows that the editor's
    // text was left alone.
    EXPECT_TRUE(w.SynMemo1().text().contains("dbms_output"));
}

} // namespace

namespace {

TEST_F(ProgramUnitWindowTest, TheSessionBackupKeepsBothTextsOfAPackageWindow)
{
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    const QString specification = w.SynMemo1().text();
    const QString body = w.SynMemo2().text();
    QTemporaryDir settings;
    ProgramSessionRestore restore(settings.path() + u'/');
    // With false the backup returns as separate texts: the window restored from it is a new one
    // that needs saving, although the unit is still open. The test below passes true and gets the
    // existing unit back.
    restore.SaveBackupWindowsForRestore(false);
    const std::optional<SessionBackup> backup = readSessionBackup(restore.GetRestoreFileName());
    ASSERT_TRUE(backup);
    ASSERT_EQ(backup->windows.size(), 1);
    EXPECT_EQ(backup->windows.first().windowClass, "Program Window");

    restore.RestoreBackupWindows(*backup);
    TFrmProcWindow &restored = activeWindow();
    EXPECT_NE(&restored, &w);
    EXPECT_EQ(restored.SynMemo1().text(), specification);
    EXPECT_TRUE(restored.bodyTabVisible());
    EXPECT_EQ(restored.SynMemo2().text(), body);
    EXPECT_TRUE(restored.NeedSave());
}

// The window a session saved at close brings back is the unit's, as the browser opened it; closing it
// keeps one recently closed entry.
TEST_F(ProgramUnitWindowTest, ARestoredPackageWindowIsTheExistingUnit)
{
    QTemporaryDir settings;
    SessionRestore::install(std::make_unique<ProgramSessionRestore>(settings.path() + u'/'));
    // The destructor takes the global object out again even when an ASSERT ends the test early.
    // Being declared after settings, it runs first, while the folder still exists.
    const struct Uninstall
    {
        ~Uninstall() { SessionRestore::install(nullptr); }
    } uninstall;
    auto &restore = static_cast<ProgramSessionRestore &>(SessionRestore::get());
    TFrmProcWindow &w = open(wjPackage, "DEMO", "EMP_PKG");
    restore.SaveBackupWindowsForRestore(true);
    const std::optional<SessionBackup> backup = readSessionBackup(restore.GetRestoreFileName());
    ASSERT_TRUE(backup);
    // True from the save until the windows are brought back; the last line of the test expects
    // false again.
    EXPECT_TRUE(restore.RestoresSavedSession()) << "the start window stays shut";
    qobject_cast<QMdiSubWindow *>(w.parentWidget())->close();
    // A window whose session is still busy with its own loads closes once they end.
    ASSERT_TRUE(GuiTest::waitFor([this] { return main->taskWindows().isEmpty(); }, 20000));
    QMenu menu;
    restore.LoadRecentlyClosedWindowsList(menu);
    EXPECT_EQ(menu.actions().size(), 1) << "one close, one entry";

    restore.RestoreBackupWindows(*backup);
    TFrmProcWindow &restored = activeWindow();
    EXPECT_TRUE(restored.windowTitle().endsWith(" PACKAGE DEMO.EMP_PKG")) << restored.windowTitle().toStdString();
    EXPECT_FALSE(restored.unitIdentity().bNewObject);
    EXPECT_EQ(restored.unitIdentity().FObjectType, wjPackage);
    EXPECT_EQ(restored.unitIdentity().FObjectName, "EMP_PKG");
    EXPECT_EQ(restored.PageControl1().tabText(0), "EMP_PKG");
    EXPECT_EQ(restored.PageControl1().tabText(1), "EMP_PKG");
    EXPECT_FALSE(restored.codeNavigator(1).isHidden());
    // The tree is filled some time after the window appears, so the test waits for it.
    EXPECT_TRUE(GuiTest::waitFor([&restored] { return !restored.codeNavigator(1).model().tree().isEmpty(); }, 20000))
        << "the navigator lists the specification's members";
    EXPECT_FALSE(restore.RestoresSavedSession());
}

} // namespace

namespace {

TEST_F(ProgramUnitWindowTest, TheBackgroundCompileRunsOnALogonOfItsOwnInTheMainSessionsEdition)
{
    TFrmProcWindow &w = open(wjProcedure, "DEMO", "PRINT_DEPARTMENT");
    ScriptedResponse edition;
    // Gives the test database an answer to this statement, so that setting the edition succeeds.
    edition.pattern = QRegularExpression("^ALTER SESSION SET EDITION");
    database->responses().add(edition);
    dm->SessionEdition = "RELEASE_2";
    // Cleared so that the loop below sees only the statements of this compile.
    database->journal().clear();
    compile(w);
    int mainSession = -1;
    QMap<QString, int> sessionOf;
    for (const JournalEntry &entry : database->journal().entries()) {
        // The key is the first two words in capitals: "ALTER SESSION SET EDITION = RELEASE_2" is
        // filed under "ALTER SESSION", and a create or replace under "CREATE OR".
        const QString head = entry.sql.trimmed().left(25).toUpper();
        if (head.startsWith("CREATE") || head.startsWith("ALTER SESSION"))
            sessionOf[head.section(u' ', 0, 1)] = entry.sessionId;
        else if (entry.sql.contains("user_errors", Qt::CaseInsensitive))
            mainSession = entry.sessionId;
    }
    ASSERT_TRUE(sessionOf.contains("ALTER SESSION")) << database->journal().statements().join(u'\n').toStdString();
    EXPECT_TRUE(database->journal().statements().contains("ALTER SESSION SET EDITION = RELEASE_2"));
    // The edition holds for one session only, so it has to be set on the very logon that runs the
    // create.
    EXPECT_EQ(sessionOf.value("CREATE OR"), sessionOf.value("ALTER SESSION"));
    EXPECT_NE(sessionOf.value("CREATE OR"), mainSession);

    // Without the preference the main session compiles.
    Preferences().setBoolean("CBProcWindowCompileInBackground", false);
    database->journal().clear();
    compile(w);
    for (const JournalEntry &entry : database->journal().entries()) {
        if (entry.sql.trimmed().startsWith("create", Qt::CaseInsensitive)) {
            // Compared with the number found in the first part, as the main session stays the same
            // between the two compiles.
            EXPECT_EQ(entry.sessionId, mainSession);
        }
    }
}

} // namespace
