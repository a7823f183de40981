#include "platform/oracle/SqlMonitor.h"
#include "shell/mdichild/DbmsOutputReader.h"
#include "shell/mdichild/ScriptFiles.h"
#include "tests/shell/mdichild/ScriptProbeWindow.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <QTemporaryDir>

namespace {

class ScriptWindowTest : public TaskWindowFixture
{
protected:
    void SetUp() override
    {
        TaskWindowFixture::SetUp();
        setSessionMode(TSessionMode::Multi);
        window = new ScriptProbeWindow();
        window->ShowInMainWindow();
    }

    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    static void writeFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Round trips of the DBMS_OUTPUT reader that the SQL monitor saw.
    int readOutput(QsciScintilla &editor)
    {
        int roundTrips = 0;
        SqlMonitor &monitor = SqlMonitor::instance();
        monitor.setActive(true);
        const QMetaObject::Connection counting =
            QObject::connect(&monitor, &SqlMonitor::statementExecuted, [&roundTrips](const QString &text) {
                roundTrips += text.contains(QLatin1String("dbms_output.get_lines")) ? 1 : 0;
            });
        window->LoadDBMS_Output_ToSynMemo(editor);
        QObject::disconnect(counting);
        monitor.setActive(false);
        return roundTrips;
    }

    void putLines(const QStringList &lines)
    {
        QString block = QStringLiteral("begin\ndbms_output.enable(null);\n");
        for (const QString &line : lines)
            block += QStringLiteral("dbms_output.put_line('%1');\n").arg(line);
        ExecuteSQLCommandDM(block + QStringLiteral("end;"), &window->session());
    }

    QTemporaryDir folder;
    ScriptProbeWindow *window = nullptr;
};

TEST_F(ScriptWindowTest, SavingKeepsTheFileFormatAndCopiesTheOldFileAway)
{
    const QString script = path("script.sql");
    const QByteArray original("caf\xE9\r\nselect 1\nfrom dual");
    writeFile(script, original);
    window->LoadFromFile(script);
    EXPECT_EQ(window->fileFormat(*window->editor), (ScriptFileFormat{ScriptEncoding::Ansi, LineEndFormat::Default}));
    EXPECT_FALSE(window->NeedSave());

    window->editor->append(QStringLiteral("\n-- more"));
    EXPECT_TRUE(window->NeedSave());
    ASSERT_TRUE(window->SaveTextToFile(false));
    EXPECT_FALSE(window->NeedSave());
    EXPECT_EQ(readFile(path("script.~sql")), original);
    EXPECT_EQ(readFile(script), original + "\n-- more");

    // The backup goes where the preferences say, the folder made on the way.
    Preferences().setBoolean(QStringLiteral("RBBackupFilesSaveInSameDirectory"), false);
    Preferences().setBoolean(QStringLiteral("RBBackupFilesSaveInRelativePath"), true);
    EXPECT_EQ(BackupFileName(script), path("Backup/script.~sql"));
    EXPECT_TRUE(SaveBackupFile(script));
    EXPECT_EQ(readFile(path("Backup/script.~sql")), original + "\n-- more");
    EXPECT_EQ(BackupFileName(path("README")), path("Backup/README.~"));
    Preferences().setBoolean(QStringLiteral("RBBackupFilesSaveInRelativePath"), false);
    Preferences().setBoolean(QStringLiteral("RBBackupFilesDisabled"), true);
    EXPECT_TRUE(BackupFileName(script).isEmpty());
}

TEST_F(ScriptWindowTest, TextTheEncodingCannotHoldIsNeverWrittenWithoutAsking)
{
    const QString script = path("legacy.sql");
    writeFile(script, "select '\xE9'");
    window->LoadFromFile(script);
    window->editor->setText(QStringLiteral("select '\u4e2d' from dual"));

    answers = {mrNo};
    EXPECT_FALSE(window->SaveTextToFile(false));
    EXPECT_EQ(readFile(script), QByteArray("select '\xE9'"));
    EXPECT_TRUE(anyMessageContains(QStringLiteral("\u4e2d")));
    EXPECT_TRUE(window->NeedSave());

    answers = {mrYes};
    EXPECT_TRUE(window->SaveTextToFile(false));
    EXPECT_EQ(readFile(script), QByteArray("\xEF\xBB\xBFselect '\xE4\xB8\xAD' from dual"));
    EXPECT_EQ(window->fileFormat(*window->editor).encoding, ScriptEncoding::Utf8);
}

TEST_F(ScriptWindowTest, TheSaveQuestionComesOnlyForTextWorthKeeping)
{
    window->editor->setText(QStringLiteral("  \n\t"));
    ASSERT_TRUE(window->NeedSave());
    messages.clear();
    EXPECT_TRUE(window->CheckForSave());
    EXPECT_TRUE(messages.isEmpty());

    window->editor->setText(QStringLiteral("select 1 from dual"));
    answers = {mrCancel};
    EXPECT_FALSE(window->CheckForSave());
    EXPECT_EQ(messages.value(0), QStringLiteral("Save changes?"));
    answers = {mrNo};
    EXPECT_TRUE(window->CheckForSave());

    // Closing asks too, unless the user already chose not to save this very text: Cancel keeps the
    // window and its text.
    window->editor->append(QStringLiteral(" where 1 = 1"));
    messages.clear();
    answers = {mrCancel};
    auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    EXPECT_FALSE(subWindow->close());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    EXPECT_EQ(window->editor->text(), QStringLiteral("select 1 from dual where 1 = 1"));
    answers = {mrNo};
    EXPECT_TRUE(window->CheckForSave());
    messages.clear();
    const QPointer<QObject> guard(window);
    EXPECT_TRUE(subWindow->close());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(GuiTest::waitForDeletion(guard));
}

TEST_F(ScriptWindowTest, DbmsOutputArrivesFiveLinesAtATimeWithinOneRoundTrip)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    putLines(lines);
    SyntaxEditor output;
    output.setText(QStringLiteral("before"));
    EXPECT_EQ(readOutput(output), 1);
    EXPECT_EQ(output.text(), QStringLiteral("before\n") + lines.join(u'\n'));

    // Nothing pending: one round trip that appends nothing.
    EXPECT_EQ(readOutput(output), 1);
    EXPECT_EQ(output.text(), QStringLiteral("before\n") + lines.join(u'\n'));
}

TEST_F(ScriptWindowTest, DbmsOutputLinesBeyondOneValueComeBackInTheOverflowValues)
{
    const QString a(20000, u'a');
    const QString b(20000, u'b');
    putLines({a, b, QStringLiteral("c")});
    SyntaxEditor output;
    // b no longer fits beside a; c, short as it is, must not overtake it.
    EXPECT_EQ(readOutput(output), 1);
    EXPECT_EQ(output.text(), a + u'\n' + b + u'\n' + QStringLiteral("c"));
}

TEST_F(ScriptWindowTest, TenThousandDbmsOutputLinesComeBackInFewRoundTrips)
{
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines.append(QStringLiteral("row %1 of the report").arg(i, 5, 10, QLatin1Char('0')));
    for (int from = 0; from < lines.size(); from += 500)
        putLines(lines.mid(from, 500));
    SyntaxEditor output;
    // About 1,560 lines fit into one value, and a value that overflows ends a round trip: a handful of
    // round trips (the last one finds the rest), not two thousand.
    EXPECT_LE(readOutput(output), 8);
    EXPECT_EQ(output.text(), lines.join(u'\n'));
}

TEST_F(ScriptWindowTest, CommitAndRollbackFollowTheSessionsRealTransaction)
{
    ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isConnecting(); }));
    OracleSession &session = window->session();
    const QString forUpdate = QStringLiteral("select n from t for update");
    EXPECT_FALSE(window->UpdateCanCommitRollbackForCmd(4, forUpdate));
    EXPECT_TRUE(window->UpdateCanCommitRollbackForCmd(3, QStringLiteral("insert into t values (1)")));
    ExecuteSQLCommandDM(QStringLiteral("insert into t values (1)"), &session);
    EXPECT_TRUE(window->UpdateCanCommitRollbackForCmd(4, forUpdate));
    EXPECT_TRUE(window->UpdateCanCommitRollbackForCmd(34, QStringLiteral("begin null; end;")));
    session.rollback();
    EXPECT_FALSE(window->UpdateCanCommitRollbackForCmd(34, QStringLiteral("begin null; end;")));
}

TEST_F(ScriptWindowTest, CommentButtonsFollowTheWindowAndCommentItsSelection)
{
    window->editor->setText(QStringLiteral("select 1 from dual"));
    window->editor->selectAll();
    ASSERT_TRUE(actionEnabled("SelectionCommentAction"));
    main->actions().action(QStringLiteral("SelectionCommentAction"))->trigger();
    EXPECT_EQ(window->editor->text(), QStringLiteral("/*select 1 from dual*/"));
    window->editor->selectAll();
    main->actions().action(QStringLiteral("SelectionUnCommentAction"))->trigger();
    EXPECT_EQ(window->editor->text(), QStringLiteral("select 1 from dual"));

    Preferences().setBoolean(QStringLiteral("RBMultipleLinesComm"), false);
    Preferences().setBoolean(QStringLiteral("RBEveryLineComm"), true);
    window->editor->setCursorPosition(0, 0);
    window->AddComment();
    EXPECT_EQ(window->editor->text(), QStringLiteral("--select 1 from dual"));

    window->SetCanAddDelComments(false);
    EXPECT_FALSE(actionEnabled("SelectionCommentAction"));
    EXPECT_FALSE(actionEnabled("SelectionUnCommentAction"));
}

TEST_F(ScriptWindowTest, ChangingTheWindowKindMovesTheTextAndKeepsItSafe)
{
    ScriptWindowKinds().append({QStringLiteral("Probe Window"), &ScriptProbeWindow::staticMetaObject,
                                [] { return new ScriptProbeWindow(QStringLiteral("other"), cftNone); }});
    window->editor->setText(QStringLiteral("select 2 from dual"));
    const QPointer<QObject> old(window);
    window->ChangeWindowTo(ScriptWindowKinds().constLast());
    ScriptWindowKinds().removeLast();
    ASSERT_TRUE(waitForDeletion(old));
    auto *moved = dynamic_cast<ScriptProbeWindow *>(main->activeTaskWindow());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->editor->text(), QStringLiteral("select 2 from dual"));
    EXPECT_TRUE(moved->NeedSave());
}

} // namespace
