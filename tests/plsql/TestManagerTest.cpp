/*
 * Exercises the test manager from its rules up to its window. The first tests need no window or
 * database: TestRun compares returned bind values with required ones and words the result,
 * TestProject keeps the element tree with its variables and result images, and TestProjectFiles
 * saves and reads both. The fixture's tests then open the manager from the main window, write
 * script files to a temporary folder, type variables into the grid and trigger the window's own
 * actions. Runs finish on a worker, so a test has to wait for the window to stop running before it
 * reads images or the result memo.
 */
#include "core/errors/SilentAbort.h"
#include "core/files/TextFile.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionRuns.h"
#include "plsql/testmanager/TFrmTestManager.h"
#include "plsql/testmanager/TestProjectFiles.h"
#include "plsql/testmanager/TestRun.h"
#include "plsql/testwindow/TestScriptFile.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "tests/plsql/ProgramUnitFixture.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Builds a bind as a finished run would hand it to Compare: a name and the value that came back. A
// null QVariant stands for a bind that got no value.
BindValue param(const QString &name, const QVariant &value)
{
    BindValue bind;
    bind.name = name;
    bind.value = value;
    return bind;
}

// Builds a grid row from name, input value and required value. The leading 1 is a test number,
// which Compare's tests do not depend on; nestedProject passes such rows to setVariablesOf, which
// is told the test they belong to.
TestVariable variable(const QString &name, const QString &input, const QString &required)
{
    return {1, name, false, input, required};
}

// A project: folder 1 { test 2, folder 3 { folder 4 { test 5 } }, test 6 }, folder 7 { test 8 }.
TestProject nestedProject()
{
    // Elements are numbered in the order they are added, and the tests address them by these
    // numbers, so adding or moving a call here shifts the expectations that follow.
    TestProject project;
    project.NewTestProject();                  // 1, 2
    // Element 2 is a test, not a folder: the new folder lands beside it, in folder 1.
    const qint64 sub = project.AddSubFolderToTree(2);      // 3
    const qint64 deeper = project.AddSubFolderToTree(sub); // 4
    project.AddTestToTree(deeper);                         // 5
    project.AddTestToTree(1);                              // 6
    const qint64 second = project.AddFolderToTree();       // 7
    project.AddTestToTree(second);                         // 8
    // Two tests in different top-level folders own one variable each, so deleting one branch can
    // be seen to drop its own variable and leave the other.
    project.setVariablesOf(5, {variable("a", "1", "")});
    project.setVariablesOf(8, {variable("b", "2", "")});
    return project;
}

// Each test opens the manager on a project holding folder 1 and, in it, test 2. The numbers 2 and
// up used with selectElement and imageOf count on from there.
class TestManagerTest : public ProgramUnitFixture
{
protected:
    // The dialogs object is made after the base fixture is up and released before the base is torn
    // down, so it does not outlive what the base provides.
    void SetUp() override
    {
        ProgramUnitFixture::SetUp();
        dialogs = std::make_unique<TDM_Dlg>();
    }
    void TearDown() override
    {
        dialogs.reset();
        ProgramUnitFixture::TearDown();
    }

    // Opens the manager the way a user does, through the main window's action, and returns the
    // window that became active. The reference is good only until that window is closed.
    TFrmTestManager &openManager()
    {
        main->actions().action(QStringLiteral("TestManagerAction"))->trigger();
        auto *window = dynamic_cast<TFrmTestManager *>(main->activeTaskWindow());
        // A gtest ASSERT needs a function returning void, so a missing window is reported by
        // throwing, which gtest turns into a failure of the running test.
        if (!window)
            throw std::runtime_error("no test manager is active");
        return *window;
    }

    // A test-script file holding the block, as a test window saves it.
    QString writeTestFile(const QString &name, const QString &block)
    {
        TestScriptContent content;
        content.script = block.split(u'\n');
        const QString path = folder.filePath(name);
        SaveStringToFile(path, TestScriptFileLines(content).join(QStringLiteral("\r\n")));
        return path;
    }

    // The current test gets the script and its variables typed into the grid.
    void setUpTest(TFrmTestManager &window, const QString &script, const QList<QStringList> &rows)
    {
        window.testScriptEdit().setText(script);
        // QLineEdit's setText does not emit textEdited, only typing does, so the signal is sent by
        // hand for the window to treat the path as typed.
        Q_EMIT window.testScriptEdit().textEdited(script);
        QTableWidget &grid = window.variablesGrid();
        // Dropping the rows first also deletes their old items, so nothing is left over from an
        // earlier setup.
        grid.setRowCount(0);
        for (const QStringList &values : rows) {
            // The values fill the columns from the left: name, input, required. {"d", "50", ""} is
            // thus variable d with input 50 and no required value. The grid takes ownership of
            // each item.
            const int row = grid.rowCount();
            grid.insertRow(row);
            for (int column = 0; column < values.size(); ++column)
                grid.setItem(row, column, new QTableWidgetItem(values[column]));
        }
    }

    // The id must exist in the project: the element pointer is used without a check.
    int imageOf(TFrmTestManager &window, qint64 id) { return window.project().element(id)->ImgInd; }

    // Runs as the toolbar does; the tests run on a worker, waited for here.
    static void run(TFrmTestManager &window, const char *action)
    {
        // The action returns while the worker is still busy. If the wait runs out, the ASSERT
        // leaves only this helper, so the calling test goes on to its own checks with the failure
        // already recorded.
        window.action(action).trigger();
        ASSERT_TRUE(GuiTest::waitFor([&window] { return !window.isRunning(); }, 60000));
    }

    // Holds the script and project files of one test; QTemporaryDir removes the directory together
    // with the fixture.
    QTemporaryDir folder;
    std::unique_ptr<TDM_Dlg> dialogs;
};

} // namespace

// An empty required value still takes part in the comparison. With input 7 and actual 7 the row
// passes, but with no input either, a returned "Shipping" fails as differing from "Null". Letter
// case counts as a difference.
TEST(TestRun, TheVerdictComparesEachParameterWithItsRequiredValue)
{
    struct Case
    {
        const char *what;
        QVariant actual;
        TestVariable row;
        QString verdict; // empty: passes
    };
    // Each row gives the returned value, the grid row it is judged by and the expected complaint.
    // Missing values appear in the complaint as the word Null.
    const QList<Case> cases{
        {"equal", "5", variable("x", "", "5"), {}},
        {"case differs", "ABC", variable("x", "", "abc"), QStringLiteral("Variable x required \"abc\", actual \"ABC\"")},
        {"an in value unchanged", "7", variable("x", "7", ""), {}},
        {"an out value without a required one", "Shipping", variable("x", "", ""),
         QStringLiteral("Variable x required \"Null\", actual \"Shipping\"")},
        {"nothing came back", QVariant(), variable("x", "", "5"), QStringLiteral("Variable x required \"5\", actual \"Null\"")},
    };
    for (const Case &c : cases) {
        const TestOutcome outcome = TestRun::Compare(QStringLiteral("t"), {param(QStringLiteral("x"), c.actual)}, {c.row});
        EXPECT_EQ(outcome.passed, c.verdict.isEmpty()) << c.what;
        EXPECT_EQ(outcome.text.split(u'\n').value(2), c.verdict.isEmpty() ? QStringLiteral("") : c.verdict) << c.what;
    }

    // A bind with no row in the grid fails the test and is also returned by name in
    // undefinedVariables, so a caller need not parse the text for it.
    const TestOutcome undefined = TestRun::Compare(QStringLiteral("t"), {param(QStringLiteral("X"), 1)}, {});
    EXPECT_FALSE(undefined.passed);
    EXPECT_EQ(undefined.undefinedVariables, QStringList({QStringLiteral("X")}));
    EXPECT_EQ(undefined.text.split(u'\n').value(2), QStringLiteral("Undefined variable 'X'"));
}

TEST(TestRun, TheResultTextListsTheVerdictAndTheValuesExactly)
{
    // The binds are given as n, d and the rows as d, n on purpose of order: the input section
    // follows the rows and the output section follows the binds. d passes without a required value
    // because it came back as its input, 50.
    const TestOutcome passed = TestRun::Compare(QStringLiteral("Dept"), {param(QStringLiteral("n"), "Shipping"), param(QStringLiteral("d"), "50")},
                                                {variable("d", "50", ""), variable("n", "", "Shipping")});
    EXPECT_TRUE(passed.passed);
    EXPECT_EQ(passed.text, QStringLiteral("Test \"Dept\" Successfull Complete!\n"
                                          "---------------------------\n"
                                          "\n"
                                          "Input variable values\n"
                                          "---------------------\n"
                                          "d = \"50\"\n"
                                          "n = \"\"\n"
                                          "\n"
                                          "Output variable values\n"
                                          "----------------------\n"
                                          "n = \"Shipping\"\n"
                                          "d = \"50\""));
    // With neither binds nor rows the text is the title alone, without dashes or value sections.
    EXPECT_EQ(TestRun::Compare(QStringLiteral("Plain"), {}, {}).text, QStringLiteral("Test \"Plain\" Successfull Complete!"));
    EXPECT_EQ(TestRun::Failure(QStringLiteral("Dept"), QStringLiteral("ORA-06550: boom")).text,
              QStringLiteral("Test script \"Dept\" raise error:\nORA-06550: boom"));
}

TEST(TestProject, TheTreeIsWalkedDepthFirstAndDeletingAFolderTakesEverythingBelowWithTheirVariables)
{
    // The numbers were given in the same order as a depth-first walk visits them, so the full walk
    // reads 1 to 8.
    TestProject project = nestedProject();
    EXPECT_EQ(project.treeOrder(), std::vector<qint64>({1, 2, 3, 4, 5, 6, 7, 8}));

    // Folder 3 holds folder 4, which holds test 5, so three elements go. Variable a goes with test
    // 5, and the single one left is b of test 8.
    project.DeleteFromTree(3);
    EXPECT_EQ(project.treeOrder(), std::vector<qint64>({1, 2, 6, 7, 8}));
    EXPECT_TRUE(project.variablesOf(5).empty());
    EXPECT_EQ(project.variables().size(), 1u);
    // A test added now may take a freed number: it starts without variables.
    EXPECT_TRUE(project.variablesOf(project.AddTestToTree(1)).empty());
}

// A damaged project whose parent links run in a circle is repaired when it is read: each circle
// gets a top-level element, and deleting a folder of it ends.
TEST(TestProject, ACircleOfParentLinksIsBrokenAtLoadAndDeletingEnds)
{
    // Makes an element with just its number and parent; parent 0 means top level.
    const auto element = [](qint64 id, qint64 parent) {
        TestElement e;
        e.ID = id;
        e.ParentID = parent;
        return e;
    };
    TestProject project;
    // Elements 1, 3 and 2 name each other as parents in a circle, 4 is its own parent, and 5 hangs
    // below the circle without being part of it. The one variable belongs to test 5.
    project.assign({element(1, 3), element(2, 1), element(3, 2), element(4, 4), element(5, 2)}, {{5, QStringLiteral("X"), false, {}, {}}});
    EXPECT_TRUE(project.isChanged()) << "the repair is to be saved";
    // Cutting the link of element 1 opens the circle into 1, 2, 3, with 5 still under 2. Element 4
    // comes last as a top-level element of its own.
    EXPECT_EQ(project.element(1)->ParentID, 0);
    EXPECT_EQ(project.treeOrder(), std::vector<qint64>({1, 2, 3, 5, 4}));
    // Element 2 now has 3 and 5 below it, so both go with it and the variable of 5 goes too.
    project.DeleteFromTree(2);
    EXPECT_EQ(project.treeOrder(), std::vector<qint64>({1, 4}));
    EXPECT_TRUE(project.variables().empty());

    // Parent links without a circle need no repair, so reading them must not mark the project as
    // changed.
    TestProject sound;
    sound.assign({element(1, 0), element(2, 1)}, {});
    EXPECT_FALSE(sound.isChanged());
}

TEST(TestProject, FolderImagesFollowTheirTestsAndClearingResetsThem)
{
    TestProject project = nestedProject();
    // A result travels up the parent links: test 5 colours folder 4 and, two levels further up,
    // folder 1.
    project.recordResult(5, true, QStringLiteral("ok"));
    EXPECT_EQ(project.element(5)->ImgInd, TestImages::TestPassed);
    EXPECT_EQ(project.element(4)->ImgInd, TestImages::FolderPassed);
    EXPECT_EQ(project.element(1)->ImgInd, TestImages::FolderPassed);
    // Test 6 lies directly in folder 1, so only that folder turns to failed.
    project.recordResult(6, false, QStringLiteral("bad"));
    EXPECT_EQ(project.element(1)->ImgInd, TestImages::FolderFailed);
    EXPECT_EQ(project.element(4)->ImgInd, TestImages::FolderPassed) << "only the failed test's folders";
    project.recordResult(2, true, QStringLiteral("ok"));
    EXPECT_EQ(project.element(1)->ImgInd, TestImages::FolderFailed) << "a failed folder stays failed";
    // Folder 7 has had no result below it and keeps its plain image.
    EXPECT_EQ(project.element(7)->ImgInd, TestImages::Folder);

    project.ClearResult();
    for (const TestElement &e : project.elements()) {
        EXPECT_EQ(e.ImgInd, e.isTest() ? TestImages::Test : TestImages::Folder);
        EXPECT_TRUE(e.TestResult.isEmpty());
    }
}

TEST(TestProjectFiles, AProjectAndItsVariablesRoundTripAndResultsAreNotStored)
{
    QTemporaryDir folder;
    TestProject project = nestedProject();
    // The element is copied, edited and handed back through update. The name carries quotes and
    // angle brackets, which a file format using markup has to escape to get back unchanged.
    TestElement renamed = *project.element(5);
    renamed.TestName = QStringLiteral("Deep \"quoted\" <test>");
    renamed.TestScript = QStringLiteral("/tmp/a b.tst");
    renamed.Enabled = false;
    renamed.NewSession = true;
    renamed.Performance = 12;
    project.update(renamed);
    // The result is recorded before saving, so the empty TestResult after reading shows that it
    // did not get into the file.
    project.recordResult(5, false, QStringLiteral("failed"));
    const QString file = folder.filePath(QStringLiteral("reg.tpg"));
    TestProjectFiles::SaveProjectToFile(project, file);
    EXPECT_FALSE(project.isChanged());
    // The variables go to a second file beside the project, named after it with _vars added:
    // reg.tpg and reg_vars.tpg.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("reg_vars.tpg"))));

    TestProject read;
    TestProjectFiles::LoadProject(read, file);
    EXPECT_EQ(read.elements(), project.elements());
    EXPECT_EQ(read.variables(), project.variables());
    EXPECT_TRUE(read.element(5)->TestResult.isEmpty());
    EXPECT_EQ(read.element(1)->ParentID, 0);

    // Only the project file is overwritten. Loading into a project that already has content shows
    // that the failure comes before that content is replaced.
    SaveStringToFile(file, QStringLiteral("<damaged"));
    EXPECT_THROW(TestProjectFiles::LoadProject(read, file), std::exception);
    EXPECT_EQ(read.elements().size(), project.elements().size()) << "a damaged file leaves the project";
}

// A file cut mid-pair or written by another tool: its lone surrogate reads as U+FFFD, and the file still
// reads as a test file, in UTF-16 as in UTF-32.
TEST_F(TestManagerTest, AUnicodeTestFileWithALoneSurrogateReadsAsATestFile)
{
    // The script line holds 0xD83D, the first half of a surrogate pair, followed directly by y
    // instead of its second half.
    TestScriptContent content;
    content.script = QStringList{QStringLiteral("begin"), QString(QStringLiteral("  :n := 'x") + QChar(0xD83D) + QStringLiteral("y';")), QStringLiteral("end;")};
    const QString text = TestScriptFileLines(content).join(QStringLiteral("\r\n"));
    for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE}) {
        // Adds the encoding's number to a failure message, since the three rounds share the same
        // checks.
        SCOPED_TRACE(int(encoding));
        // GetTestSQL is given only a path, so the byte order mark is what the file itself offers
        // to tell its encoding.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QString path = folder.filePath(QStringLiteral("cut.tst"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (encoding == QStringConverter::Utf32LE) // the encoder would not write the lone surrogate itself
            file.write(QByteArray(encoder.encode(text)).replace(QByteArray("\x3D\xD8\x00\x00", 4), QByteArray("\xFD\xFF\x00\x00", 4)));
        else
            file.write(encoder.encode(text));
        // Closing flushes QFile's buffer; the file is opened again by path on the next step and
        // could otherwise be read short.
        file.close();
        EXPECT_EQ(TestRun::GetTestSQL(path), QStringLiteral("begin\r\n  :n := 'x\uFFFDy';\r\nend;"));
    }
}

TEST_F(TestManagerTest, ATestPassesAndFailsByItsRequiredValueAndTheProjectReopens)
{
    // Department 50 is expected to come back as Shipping. The script has one input bind, d, and
    // one output bind, n.
    const QString script = writeTestFile(QStringLiteral("dept.tst"), QStringLiteral("begin :n := get_department_name(:d); end;"));
    EXPECT_EQ(TestRun::GetTestSQL(script), QStringLiteral("begin :n := get_department_name(:d); end;"));
    TFrmTestManager &window = openManager();
    ASSERT_EQ(window.project().elements().size(), 2u);
    window.selectElement(2);
    EXPECT_TRUE(window.testPanel().isVisibleTo(&window));
    setUpTest(window, script, {{"d", "50", ""}, {"n", "", "Shipping"}});

    run(window, "SBRunTest");
    EXPECT_TRUE(window.resultMemo().toPlainText().startsWith(QStringLiteral("Test \"New Test\" Successfull Complete!")))
        << window.resultMemo().toPlainText().toStdString() << messages.join("\n").toStdString();
    EXPECT_EQ(imageOf(window, 2), TestImages::TestPassed);
    EXPECT_EQ(imageOf(window, 1), TestImages::FolderPassed);

    // Row 1 is n and column 2 its required value. Only the letter case changes, which is enough to
    // turn the pass into a failure.
    window.variablesGrid().item(1, 2)->setText(QStringLiteral("shipping"));
    run(window, "SBRunTest");
    EXPECT_EQ(window.resultMemo().toPlainText().split(u'\n').mid(0, 3),
              QStringList({"Test \"New Test\" have errors", QString(27, u'-'), "Variable n required \"shipping\", actual \"Shipping\""}));
    EXPECT_EQ(imageOf(window, 2), TestImages::TestFailed);
    EXPECT_EQ(imageOf(window, 1), TestImages::FolderFailed);

    // The handler is set up before the action is triggered, because a modal dialog would keep the
    // test inside trigger until something answers it.
    GuiTest::whenShown<QFileDialog>([this](QFileDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder.filePath(QStringLiteral("reg.tpg")));
        // QFileDialog makes accept protected, while QDialog declares it public; the cast reaches
        // the same virtual method through the base.
        static_cast<QDialog *>(dialog)->accept();
    });
    window.action("tbSaveAsTestProject").trigger();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("reg_vars.tpg"))));
    EXPECT_EQ(imageOf(window, 2), TestImages::Test) << "saving clears the results";
    // The QPointer becomes null when the window is deleted, so the wait can notice the deletion
    // without touching a dangling reference. The old window reference must not be used from here
    // on.
    QPointer<QObject> closing(&window);
    window.parentWidget()->close();
    ASSERT_TRUE(GuiTest::waitForDeletion(closing));
    EXPECT_TRUE(messages.filter(QStringLiteral("Save changes?")).isEmpty()) << "saved: nothing to ask";

    // No file is chosen this time: the new window comes up with the project saved last, and its
    // script path and both grid rows are back.
    TFrmTestManager &reopened = openManager();
    EXPECT_EQ(reopened.projectFileName(), folder.filePath(QStringLiteral("reg.tpg")));
    reopened.selectElement(2);
    EXPECT_EQ(reopened.testScriptEdit().text(), script);
    EXPECT_EQ(reopened.variablesGrid().rowCount(), 2);
}

TEST_F(TestManagerTest, AProjectRunSkipsDisabledTestsWhichRunTestStillRuns)
{
    const QString good = writeTestFile(QStringLiteral("good.tst"), QStringLiteral("begin :x := 1; end;"));
    TFrmTestManager &window = openManager();
    window.selectElement(2);
    setUpTest(window, good, {{"x", "", "1"}});
    window.AddTestToTree(); // 3, in the same folder
    // The script returns 1 but 2 is required, so this test fails whenever it runs. That makes a
    // skip visible: its image stays plain and folder 1 still ends as passed.
    setUpTest(window, good, {{"x", "", "2"}});
    window.enabledBox().setChecked(false);
    // The new folder becomes the current element, so the test added next goes into it.
    window.AddSubFolderToTree(); // 4
    window.AddTestToTree();      // 5, in the folded subfolder
    window.projectTree().collapseAll();
    setUpTest(window, good, {{"x", "", "1"}});

    run(window, "SBRunTestProjects");
    EXPECT_EQ(imageOf(window, 2), TestImages::TestPassed);
    EXPECT_EQ(imageOf(window, 3), TestImages::Test) << "disabled: skipped";
    EXPECT_EQ(imageOf(window, 5), TestImages::TestPassed) << "a folded folder's test runs too";
    EXPECT_EQ(imageOf(window, 1), TestImages::FolderPassed);

    window.selectElement(3);
    // Run on its own, the disabled test fails on its required value, which proves that it was
    // executed.
    run(window, "SBRunTest");
    EXPECT_EQ(imageOf(window, 3), TestImages::TestFailed);
}

TEST_F(TestManagerTest, TestsRunOnTheWindowsOwnSessionUnderTheExecuteProtection)
{
    const QString script = writeTestFile(QStringLiteral("sid.tst"), QStringLiteral("begin :s := userenv('sid'); end;"));
    // Asks the main session for its session number, to be compared before and after the runs.
    const auto mainSid = [this] {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(QStringLiteral("select userenv('sid') from dual"));
        query.open();
        return query.field(0).value().toString();
    };
    const QString sidBefore = mainSid();
    TFrmTestManager &window = openManager();
    window.selectElement(2);
    // With no input and no required value, whatever number comes back counts as a failure. That
    // does not matter here, since the loop only asks whether the test ran.
    setUpTest(window, script, {{"s", "", ""}});
    window.newSessionBox().setChecked(true);

    struct Case
    {
        int level;
        int answer;
        bool runs;
    };
    // The same protection level, plAsk, is tried with both answers: No keeps the test from running
    // and Yes lets it run. plRefuse blocks it whatever is answered by the OK here.
    for (const Case &c : {Case{plAllow, mrOk, true}, Case{plRefuse, mrOk, false}, Case{plAsk, mrNo, false}, Case{plAsk, mrYes, true}}) {
        ActiveConnectionSettings().ProtExecSQLTestWnd = c.level;
        answer = c.answer;
        // Without this an image left by the previous case would pass for a run in this one.
        window.project().ClearResult();
        run(window, "SBRunTest");
        EXPECT_EQ(imageOf(window, 2) != TestImages::Test, c.runs) << "level " << c.level << " answer " << c.answer;
    }
    // The run's value is another session's, and the main session is the one it was.
    const QString runSid = window.project().element(2)->TestResult.section(QStringLiteral("s = \""), -1).section(u'"', 0, 0);
    // The text can show s among the input values first and the output values later, so the number
    // is cut from after the last match of the name up to the closing quote.
    EXPECT_FALSE(runSid.isEmpty());
    EXPECT_NE(runSid, sidBefore);
    EXPECT_EQ(mainSid(), sidBefore);
    EXPECT_TRUE(dm->OraSessionMain.isConnected());
}

TEST_F(TestManagerTest, ClosingAChangedProjectAsksAndCancelKeepsTheWindow)
{
    TFrmTestManager &window = openManager();
    // Adding a folder is the unsaved change that makes closing ask.
    window.AddFolderToTree();
    answer = mrCancel;
    window.parentWidget()->close();
    // Handles the events the close request left pending before checking that the window is still
    // the active one.
    QApplication::processEvents();
    EXPECT_EQ(messages.filter(QStringLiteral("Save changes?")).size(), 1);
    EXPECT_EQ(main->activeTaskWindow(), &window);
    answer = mrNo;
    // Answering No discards the change, and the window is expected to go away for good.
    QPointer<QObject> closing(&window);
    window.parentWidget()->close();
    EXPECT_TRUE(GuiTest::waitForDeletion(closing));
}

TEST_F(TestManagerTest, ScanVariablesTakesTheScriptsBindsAndRunTestNamesWhatIsMissing)
{
    const QString script = writeTestFile(QStringLiteral("scan.tst"), QStringLiteral("begin :Total := :a + :b; end;"));
    TFrmTestManager &window = openManager();
    window.selectElement(1);
    // The handler is called directly rather than through its action, because an exception must not
    // pass through Qt's signal delivery. Element 1 is a folder, so there is no test to run.
    EXPECT_THROW(window.SBRunTestClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Please select test"));
    window.selectElement(2);
    // Test 2 is selected now but has no script path yet, which gives the next message.
    EXPECT_THROW(window.SBRunTestClick(), SilentAbort);
    EXPECT_EQ(messages.last(), QStringLiteral("Please select test file"));

    setUpTest(window, script, {{"A", "1", ""}, {"gone", "9", ""}});
    window.ScanTestScriptVariables();
    QStringList names;
    for (int row = 0; row < window.variablesGrid().rowCount(); ++row)
        names.append(window.variablesGrid().item(row, 0)->text());
    // The row typed as A matches the bind :a and keeps its spelling and its input 1. Total and b
    // are added in the order the script mentions them, and gone is dropped.
    EXPECT_EQ(names, QStringList({"A", "Total", "b"})) << "kept in any letter case, the missing added, the others dropped";
    EXPECT_EQ(window.variablesGrid().item(0, 1)->text(), QStringLiteral("1"));

    window.testScriptEdit().setText(folder.filePath(QStringLiteral("missing.tst")));
    Q_EMIT window.testScriptEdit().textEdited(window.testScriptEdit().text());
    // A missing script is not raised as an error here: the run ends normally, the memo names the
    // cause and the test counts as failed.
    run(window, "SBRunTest");
    EXPECT_EQ(window.resultMemo().toPlainText(), QStringLiteral("Test file not found."));
    EXPECT_EQ(window.project().element(2)->ImgInd, TestImages::TestFailed);
}

// A test runs on a worker under the window's name: the program answers meanwhile, its session is
// named busy, and Break ends the test (failed, with the cancel) and the rest of the run.
using SessionBusyTestManager = TestManagerTest;

TEST_F(SessionBusyTestManager, ATestRunsOffTheGuiThreadAndBreakEndsTheRun)
{
    const QString slow = writeTestFile(QStringLiteral("slow.tst"), QStringLiteral("begin :x := 'slow'; end;"));
    // The call is held for far longer than the waits below, so the run can end in time only if
    // Break gets through. It applies once, so test 3, with the same script, would not be held.
    ScriptedResponse held;
    held.pattern = QRegularExpression(QStringLiteral(":x := 'slow'"));
    held.delayMs = 600000;
    held.times = 1;
    database->responses().add(held);
    TFrmTestManager &window = openManager();
    window.selectElement(2);
    setUpTest(window, slow, {{"x", "", "slow"}});
    window.AddTestToTree(); // 3: left to run after the slow one
    setUpTest(window, slow, {{"x", "", "slow"}});
    window.newSessionBox().setChecked(true);

    window.action("SBRunTestProjects").trigger();
    // Checked right after the trigger returns: the run is still going, so it did not block the GUI
    // thread.
    ASSERT_TRUE(window.isRunning());
    EXPECT_TRUE(window.CanBreak());
    EXPECT_FALSE(window.action("SBRunTest").isEnabled());
    EXPECT_EQ(window.resultMemo().toPlainText(), QStringLiteral("Executing..."));
    EXPECT_EQ(SessionRuns::instance().holder(window.windowSession()), window.windowTitle());
    // The worker is in the call once the response is taken.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("begin :x := 'slow'; end;")); }, 60000));

    // Break comes only after the wait has seen the worker take the staged response, so it hits a
    // call in progress and not a run that is still starting.
    main->actions().action(QStringLiteral("actBreak"))->trigger();
    ASSERT_TRUE(GuiTest::waitFor([&window] { return !window.isRunning(); }, 60000));
    EXPECT_EQ(imageOf(window, 2), TestImages::TestFailed);
    // ORA-01013 is Oracle's error for a call cancelled by the user, so the failure comes from
    // Break and not from a comparison.
    EXPECT_TRUE(window.project().element(2)->TestResult.contains(QStringLiteral("ORA-01013")))
        << window.project().element(2)->TestResult.toStdString();
    EXPECT_EQ(imageOf(window, 3), TestImages::Test) << "the rest of the run is not started";
    // The session has to be released and the run action enabled again, or the window could not
    // start another run.
    EXPECT_FALSE(SessionRuns::instance().isRunning(window.windowSession()));
    EXPECT_TRUE(window.action("SBRunTest").isEnabled());
}
