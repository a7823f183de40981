#include "core/files/TextFile.h"
#include "core/services/ValueEditorServices.h"
#include "objects/operations/UObjectsOperations.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "plsql/testwindow/EllipsisDelegate.h"
#include "plsql/testwindow/TestParamsModel.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"
#include "tests/plsql/ProgramUnitFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <Qsci/qscilexer.h>

namespace {

// The fixture supplies `main`, the main window whose actions are triggered here, and `messages`,
// the texts the tests search for shown errors.
class TestWindowTest : public ProgramUnitFixture
{
protected:
    TFrmTestWindow &newTestWindow()
    {
        main->actions().action(QStringLiteral("NewTestWindowAction"))->trigger();
        auto *window = dynamic_cast<TFrmTestWindow *>(main->activeTaskWindow());
        // Throws because the ASSERT macros return void and so cannot be used in a function that
        // returns a reference.
        if (!window)
            throw std::runtime_error("no test window is active");
        return *window;
    }

    // The row must already exist, from a scan or an insert. The results of setData are not
    // checked, so a wrong row shows up only in a later expectation.
    void setParam(TFrmTestWindow &window, int row, int type, const QString &value)
    {
        TestParamsModel &model = window.paramsModel();
        model.setData(model.index(row, TestParamsModel::TypeColumn), type, Qt::EditRole);
        model.setData(model.index(row, TestParamsModel::ValueColumn), value, Qt::EditRole);
    }

    // F8 as the user presses it; returns when the run ended.
    void run(TFrmTestWindow &window)
    {
        // The execute action belongs to the main window, not to this window, so the window under
        // test is made the active one first. This matters when a test has more than one window
        // open.
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window.parentWidget()));
        main->actions().action(QStringLiteral("actExecute"))->trigger();
        // On a timeout this ASSERT leaves only this helper; the calling test is marked failed but
        // carries on with its next line.
        ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 20000));
    }
};

// Records what the Value ellipsis asks for and answers as a user editing the value would.
class AnsweringValueEditors : public NullValueEditorServices
{
public:
    // Both arguments are kept as references to the test's locals, so a test can change the answer
    // between clicks. Those locals must outlive the installed object.
    explicit AnsweringValueEditors(QStringList &calls, QVariant &answer) : m_calls(calls), m_answer(answer) {}

    void ShowValueEditorForParamAndDataType(BindValue &param, OracleType type) override
    {
        // Noted before the value is replaced, so the entry shows what the window passed in. An
        // empty value leaves a trailing space: the name c with an empty CLOB gives "c", the type
        // number and a blank.
        m_calls.append(QStringLiteral("%1 %2 %3").arg(param.name).arg(int(type)).arg(param.value.toString()));
        param.value = m_answer;
    }
    void OpenDSCursorViewerForParam(BindValue &param, OracleSession &) override
    {
        // Only whether a cursor is present is noted; no row is fetched here.
        m_calls.append(param.name + (param.cursor ? QStringLiteral(" rows") : QStringLiteral(" no rows")));
    }

private:
    QStringList &m_calls;
    QVariant &m_answer;
};

// visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
// itself. The cell has to lie inside the visible area for the click to reach it.
void clickValueEllipsis(TFrmTestWindow &window, int row)
{
    QTableView &grid = window.paramsGrid();
    const QRect cell = grid.visualRect(window.paramsModel().index(row, TestParamsModel::ValueColumn));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, EllipsisDelegate::ellipsisRect(cell).center());
}

// The next file dialog takes `fileName` and OK.
void answerFileDialog(const QString &fileName)
{
    // Call this before the action that opens the dialog. The lambda runs after this function has
    // returned, which is why it holds its own copy of the name.
    GuiTest::whenShown<QFileDialog>([fileName](QFileDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
        // accept is protected in QFileDialog but public in QDialog. The cast only gets past the
        // access check; the call is virtual and still runs the file dialog's own accept.
        static_cast<QDialog *>(dialog)->accept();
    });
}

} // namespace

TEST_F(TestWindowTest, ABlockRunsWithTypedParametersAndShowsOutValuesAndOutput)
{
    TFrmTestWindow &window = newTestWindow();
    // The first line is left out on both sides, and splitting at either kind of line break keeps
    // the comparison free of line-end style.
    EXPECT_EQ(window.SMSQLWinEditor().text().split(QRegularExpression("\r?\n")).mid(1),
              TFrmTestWindow::TestTemplate().mid(1));
    EXPECT_FALSE(window.NeedSave());

    window.SMSQLWinEditor().setText("begin print_department(:d); :n := get_department_name(:d); end;");
    window.ScanTestScriptVariables();
    // :d appears twice in the script but gets one row, so d is row 0 and n is row 1. This is an
    // ASSERT because the rows are indexed below.
    ASSERT_EQ(window.params().rows.size(), 2u);
    setParam(window, 0, tptInteger, "50");
    window.dbmsOutputEnabled().setChecked(true);
    run(window);

    EXPECT_EQ(window.statusText(), "Executed.") << messages.join("\n").toStdString();
    EXPECT_EQ(window.params().rows[1].Value, "Shipping");
    const QModelIndex changed = window.paramsModel().index(1, TestParamsModel::ValueColumn);
    // A value changed by the run is marked yellow; the input row, which the block only reads, gets
    // no background at all.
    EXPECT_EQ(changed.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_FALSE(window.paramsModel().index(0, TestParamsModel::ValueColumn).data(Qt::BackgroundRole).isValid());
    // Trimming drops the final line break, which would otherwise count as a third, empty line.
    EXPECT_EQ(window.outputEditor().text().trimmed().split(u'\n').size(), 2);
    // A plain block leaves nothing to keep: the next run starts on a fresh session.
    EXPECT_FALSE(window.windowSession()->isConnected());
}

TEST_F(TestWindowTest, TheHtpPageIsCollectedAndRenderedWithoutScripts)
{
    TFrmTestWindow &window = newTestWindow();
    window.htpOutputEnabled().setChecked(true);
    window.SMSQLWinEditor().setText("begin htp.p('<b>Hi</b><script>x()</script>'); end;");
    run(window);
    EXPECT_EQ(window.statusText(), "Executed.") << messages.join("\n").toStdString();
    // The text page keeps the markup exactly as printed, script included, with the line break that
    // htp.p adds. Only the rendered view leaves the script out.
    EXPECT_EQ(window.htpEditor().text(), "<b>Hi</b><script>x()</script>\n");
    EXPECT_TRUE(window.htpView().toHtml().contains("font-weight"));
    EXPECT_FALSE(window.htpView().toPlainText().contains("x()"));

    // A run that prints nothing leaves both empty.
    window.SMSQLWinEditor().setText("begin null; end;");
    run(window);
    EXPECT_TRUE(window.htpEditor().text().isEmpty());
    EXPECT_TRUE(window.htpView().toPlainText().isEmpty());
}

TEST_F(TestWindowTest, TheBrowsersTestOpensAWindowWithTheRoutinesParameters)
{
    // This call opens the window itself, so the test picks up the active window instead of using
    // newTestWindow.
    GlobTestButton(wjFunction, "DEMO", "GET_DEPARTMENT_NAME", {});
    auto *window = dynamic_cast<TFrmTestWindow *>(main->activeTaskWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->SMSQLWinEditor().text().contains("get_department_name", Qt::CaseInsensitive));
    QStringList rows;
    for (const TestParamRow &row : window->params().rows)
        rows.append(row.Variable + u' ' + TestParamTypeName(row.Type) + u' ' + row.InOut);
    // The function's return value comes first, as an OUT row named result, followed by the
    // declared parameter.
    EXPECT_EQ(rows, QStringList({"result String OUT", "P_DEPARTMENT_ID Integer IN"}));
}

TEST_F(TestWindowTest, AQueryFillsTheEmbeddedResultAndKeepsTheSession)
{
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText("select department_name from departments where department_id = :d");
    window.ScanTestScriptVariables();
    setParam(window, 0, tptInteger, "50");
    run(window);
    ASSERT_NE(window.selectResult(), nullptr);
    EXPECT_TRUE(window.selectResult()->isVisible());
    EXPECT_EQ(window.selectResult()->result().SmartQuery.recordCount(), 1);
    // Unlike a plain block, a query leaves its session connected after the run.
    EXPECT_TRUE(window.windowSession()->isConnected());
    // The result is read-only: the query ran as written, with no write-back ROWID added to it.
    EXPECT_FALSE(window.selectResult()->result().bExistROWID);
    // One column was selected, so an added ROWID would make this 2.
    EXPECT_EQ(window.selectResult()->result().SmartQuery.fieldCount(), 1);
}

TEST_F(TestWindowTest, AFailedRunShowsTheErrorAndPutsTheCaretOnIt)
{
    TFrmTestWindow &window = newTestWindow();
    const QString script = "begin\n  no_such_routine(1);\nend;";
    window.SMSQLWinEditor().setText(script);
    run(window);
    EXPECT_FALSE(window.lastError().isEmpty());
    EXPECT_EQ(window.statusText(), window.lastError());
    EXPECT_TRUE(window.statusText().contains("PLS-") || window.statusText().contains("ORA-"))
        << window.statusText().toStdString();
    // The editor counts lines from 0, so 1 is the second line, where no_such_routine is called.
    // Starting at -1 keeps an unset position from passing.
    int line = -1, index = -1;
    window.SMSQLWinEditor().getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_FALSE(window.CanCommitRollback());
    EXPECT_TRUE(window.CanExecute());

    // A click on the status panel shows its message again as an error.
    messages.clear();
    QTest::mouseClick(window.findChild<QLabel *>(QStringLiteral("StatusPanel")), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    // Nine characters cover one error code, such as ORA-06550: the four of "ORA-" and five digits.
    EXPECT_TRUE(messages.first().contains(window.lastError().left(9))) << messages.first().toStdString();
}

// A click on the parameter grid's indicator title scans the script; the first row becomes current.
TEST_F(TestWindowTest, TheIndicatorTitleScansTheVariables)
{
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText("begin\n  :total := get_salary(:employee);\nend;");
    QTableView &grid = window.paramsGrid();
    // The only handle on the table view's corner button is its base class, so it is looked up as a
    // button child of the grid.
    auto *corner = grid.findChild<QAbstractButton *>();
    ASSERT_NE(corner, nullptr);
    // The button has no size until the grid is laid out, and a click before that would have
    // nothing to hit.
    ASSERT_TRUE(GuiTest::waitFor([corner] { return corner->width() > 0; }));
    // ScanTestScriptVariables is not called here, so the two rows below can come only from this
    // click.
    QTest::mouseClick(corner, Qt::LeftButton);
    ASSERT_EQ(window.params().rows.size(), 2u);
    EXPECT_EQ(window.params().rows[0].Variable, QStringLiteral("total"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(TestWindowTest, BreakEndsALongRunAndTheWindowStaysUsable)
{
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText("begin dbms_lock.sleep(60); end;");
    // A Break that comes before the server call has started is lost, as on a server: break until it ends.
    QTimer breakWhileRunning;
    breakWhileRunning.setInterval(100);
    // The timer can fire because run waits with events being handled. The window is the
    // connection's context, so the connection ends if the window is destroyed.
    QObject::connect(&breakWhileRunning, &QTimer::timeout, &window,
                     [this] { main->actions().action(QStringLiteral("actBreak"))->trigger(); });
    breakWhileRunning.start();
    QElapsedTimer clock;
    clock.start();
    run(window);
    // Must stop before the second run, or the timer would go on breaking that one too.
    breakWhileRunning.stop();
    // The script sleeps for 60 seconds, so ending in under 30 means the sleep did not run its
    // course.
    EXPECT_LT(clock.elapsed(), 30000) << "Break ended the sleep";
    // Said in the status bar, no error box; nothing is pending, so Commit and Rollback stay off.
    EXPECT_EQ(window.statusText(), "Execution was cancelled by user");
    EXPECT_FALSE(window.CanCommitRollback());
    window.SMSQLWinEditor().setText("begin null; end;");
    run(window);
    EXPECT_EQ(window.statusText(), "Executed.");
}

TEST_F(TestWindowTest, ATestFileKeepsScriptAndParametersAndAPlainFileLoadsAsScript)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("x.tst");
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText("begin\r\n  :n := get_department_name(:d);\r\nend;");
    window.ScanTestScriptVariables();
    setParam(window, 0, tptString, "line one\nline two");
    // The name is set beforehand so that the save has a target; no file dialog is answered in this
    // test.
    window.FileInfo().SetFileName(fileName);
    ASSERT_TRUE(window.SaveTextToFile(false));

    auto *reopened = new TFrmTestWindow("New");
    reopened->LoadFromFile(fileName);
    reopened->ShowInMainWindow();
    EXPECT_EQ(reopened->SMSQLWinEditor().text(), window.SMSQLWinEditor().text());
    ASSERT_EQ(reopened->params().rows.size(), 2u);
    // The value was entered with a bare line feed but comes back with CR LF, so line breaks inside
    // a value are not kept as typed.
    EXPECT_EQ(reopened->params().rows[0].Value, "line one\r\nline two");
    EXPECT_EQ(reopened->FileInfo().fileName(), fileName);
    EXPECT_FALSE(reopened->NeedSave());

    QFile plain(folder.filePath("plain.sql"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("select 1\r\nfrom dual");
    plain.close();
    // Loads over a window that already holds a script and two parameters. Both are replaced, and a
    // plain file brings no rows of its own.
    reopened->LoadFromFile(plain.fileName());
    EXPECT_EQ(reopened->SMSQLWinEditor().text(), "select 1\r\nfrom dual");
    EXPECT_TRUE(reopened->params().rows.empty());
}

// A file opened and saved again is the same, byte for byte, in either format.
TEST_F(TestWindowTest, ATestScriptFileRoundTripsByteForByte)
{
    QTemporaryDir folder;
    // The cases cover a test file with one parameter, an SQL file that already ends in CR LF and
    // must not gain another, and one with bare line feeds and a blank last line that must stay as
    // they are.
    const struct
    {
        const char *name;
        bool sqlFormat;
        QByteArray bytes;
    } files[] = {
        {"t.tst", false,
         "-- Tesmora Test script\r\n-- 1\r\n-- 3\r\nbegin\r\n  :n := 1;\r\nend;\r\n-- 1\r\n-- n\r\n-- True\r\n-- 1\r\n"
         "-- Integer\r\n-- 7\r\n-- \r\n-- 0\r\n"},
        {"s.sql", true, "select 1\r\nfrom dual\r\n"},
        {"u.sql", true, "begin\n  null;\nend;\n\n"},
    };
    for (const auto &f : files) {
        // Set before the window loads and saves, so that the file is written back in the format it
        // came in.
        Preferences().setBoolean(QStringLiteral("CBSaveTestScriptinSQLFormat"), f.sqlFormat);
        const QString fileName = folder.filePath(QString::fromLatin1(f.name));
        QFile file(fileName);
        // Opened without the Text flag, here and for reading, so no line ends are translated and
        // the comparison is of raw bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        // Closed so the bytes are on disk before the window loads them; the same object is opened
        // again after the save.
        file.close();
        TFrmTestWindow &window = newTestWindow();
        window.LoadFromFile(fileName);
        ASSERT_TRUE(window.SaveTextToFile(false)) << f.name;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), f.bytes) << f.name;
        file.close();
    }
}

// In the SQL format every line of the file ends with a line break, the last one too.
TEST_F(TestWindowTest, TheSqlFormatEndsTheLastLine)
{
    QTemporaryDir folder;
    Preferences().setBoolean(QStringLiteral("CBSaveTestScriptinSQLFormat"), true);
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText(QStringLiteral("begin\r\n  :y := :x + 1;\r\nend;"));
    const QString fileName = folder.filePath(QStringLiteral("t.sql"));
    window.FileInfo().SetFileName(fileName);
    ASSERT_TRUE(window.SaveTextToFile(false));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The editor text stops at "end;", and the final CR LF is added by the save.
    EXPECT_EQ(file.readAll(), QByteArray("begin\r\n  :y := :x + 1;\r\nend;\r\n"));
}

TEST_F(TestWindowTest, TheValueEllipsisEditsValuesShowsCursorRowsAndBindsAnEditedLob)
{
    QStringList calls;
    QVariant answer;
    ValueEditors::install(std::make_unique<AnsweringValueEditors>(calls, answer));
    // Declared after calls and answer, so it runs before they are destroyed, even when an ASSERT
    // leaves the test early. Otherwise the installed object could be left holding dead references.
    const auto uninstall = qScopeGuard([] { ValueEditors::install(nullptr); });
    TFrmTestWindow &window = newTestWindow();
    window.SMSQLWinEditor().setText("begin :n := length(:c); open :rc for select department_name from departments; end;");
    window.ScanTestScriptVariables();
    ASSERT_EQ(window.params().rows.size(), 3u);
    setParam(window, 0, tptInteger, "");
    setParam(window, 1, tptClob, "");
    setParam(window, 2, tptCursor, "");
    // A fourth row with no variable in the script, there to give the ellipsis a Boolean, a type
    // that brings up a message instead of an editor.
    window.paramsModel().insertRow(3);
    setParam(window, 3, tptBoolean, "");
    // Makes room for all four rows and the value column, since the clicks below are aimed at
    // visible cells.
    window.paramsGrid().resize(600, 200);

    clickValueEllipsis(window, 2);
    EXPECT_TRUE(calls.isEmpty()) << "no cursor before the first run";
    clickValueEllipsis(window, 3);
    EXPECT_TRUE(messages.contains("Choose param type")) << messages.join("\n").toStdString();

    answer = QStringLiteral("abcdef");
    clickValueEllipsis(window, 1);
    // The cell shows a placeholder for the CLOB, not its text, so the edit is proved only by the
    // run: length of "abcdef" is 6.
    EXPECT_EQ(window.paramsModel().index(1, TestParamsModel::ValueColumn).data().toString(), "(CLOB)");
    run(window);
    EXPECT_EQ(window.statusText(), "Executed.") << messages.join("\n").toStdString();
    EXPECT_EQ(window.params().rows[0].Value, "6") << "the edited CLOB was bound";

    clickValueEllipsis(window, 2);
    answer = QStringLiteral("41");
    clickValueEllipsis(window, 0);
    // Three entries for five clicks: the cursor before the run and the Boolean row left none. The
    // integer n reaches the editor as a String, holding the 6 from the run, and is then replaced
    // by 41.
    EXPECT_EQ(calls, QStringList({QStringLiteral("c %1 ").arg(int(OracleType::Clob)), "rc rows",
                                  QStringLiteral("n %1 6").arg(int(OracleType::String))}));
    EXPECT_EQ(window.params().rows[0].Value, "41");
}

TEST_F(TestWindowTest, TheOutputPagesSaveTheirTextAndTheHtpPageOpensRendersAndHighlightsAFile)
{
    TDM_Dlg dialogs;
    QTemporaryDir folder;
    TFrmTestWindow &window = newTestWindow();

    window.outputEditor().setText("line 1\r\nline 2");
    // Prepared before the click, because the dialog opens during the click and has to be answered
    // there.
    answerFileDialog(folder.filePath("output.txt"));
    window.findChild<QToolButton *>("SBSaveOutput")->click();
    // The last line had no line break in the editor; saving adds one, as it does for the HTP page
    // below.
    EXPECT_EQ(LoadStringFromFile(folder.filePath("output.txt")), "line 1\r\nline 2\r\n");

    const QString page = folder.filePath("page.html");
    SaveStringToFile(page, "<i>from a file</i>");
    answerFileDialog(page);
    window.findChild<QAction *>("tbOpen")->trigger();
    // The string written had no line break at the end, yet the page shows one after opening.
    EXPECT_EQ(window.htpEditor().text(), "<i>from a file</i>\r\n");
    EXPECT_TRUE(window.htpView().toHtml().contains("italic"));

    window.htpEditor().setText("<b>edited</b>");
    window.findChild<QAction *>("tbHtpOutputRefresh")->trigger();
    EXPECT_TRUE(window.htpView().toHtml().contains("font-weight"));
    answerFileDialog(folder.filePath("saved.html"));
    window.findChild<QAction *>("tbSave")->trigger();
    EXPECT_EQ(LoadStringFromFile(folder.filePath("saved.html")), "<b>edited</b>\r\n");

    auto *format = window.findChild<QComboBox *>("CBHTPOutputFormat");
    // language returns a C string, so the contents are compared and not the pointers. The lexer is
    // asked for again after the format changes, as the editor may hold a different one by then.
    EXPECT_STREQ(window.htpEditor().lexer()->language(), "XML");
    format->setCurrentIndex(1);
    EXPECT_STREQ(window.htpEditor().lexer()->language(), "HTML");

    // One action has to empty both the source text and its rendering.
    window.findChild<QAction *>("tbClear")->trigger();
    EXPECT_TRUE(window.htpEditor().text().isEmpty());
    EXPECT_TRUE(window.htpView().toPlainText().isEmpty());
}
