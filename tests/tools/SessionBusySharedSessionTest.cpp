/*
 * Checks what happens when several windows want the same Oracle session, using the real main
 * window on an emulated database. The fixture sets single-session mode, creates an empty copy of
 * the employees table, and points an import dialog at a CSV file with one row. The tests then keep
 * the session occupied, by a scripted slow insert or by an uncommitted one, and read the refusals
 * from the captured messages. The last test switches to a session per window and kills that
 * session from the main one.
 */
#include "core/errors/SilentAbort.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/import/TFrmImportTableData.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

// Single-session mode: every window works on the main session, so no window's run starts while
// another's holds it, and the import, which commits as it goes, starts only on a session that holds
// no other window's work.
class SessionBusySharedSession : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        // The mode must be set before a window is opened, as it applies to windows opened
        // afterwards.
        useSessionMode(true);
        registerSqlWindows();
        main = std::make_unique<TFrmMain>();
        main->show();
        // The condition 1 = 0 copies the columns and no rows, so what the tests later find in the
        // table was put there by an import or a window.
        ExecuteSQLCommandDM(QStringLiteral("create table emp_copy as select * from employees where 1 = 0"));
        import = std::make_unique<TFrmImportTableData>();
        import->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
        QFile file(dir.filePath(QStringLiteral("employees.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("EMPLOYEE_ID;LAST_NAME;EMAIL;JOB_ID\n1;A;A;IT_PROG\n");
        file.close();
        import->ChangeSourceFileName(file.fileName());
    }

    void TearDown() override
    {
        import.reset();
        // A test may end with an uncommitted insert in its SQL window, so the close checks are
        // taken off before the main window is destroyed.
        for (TaskWindow *window : main->taskWindows())
            window->RemoveCloseCheck();
        main.reset();
        SqlWindows::install(nullptr);
        // Puts the session mode back, so that it does not carry over into the next test.
        Preferences().resetToDefaults();
        DemoMainSession::TearDown();
    }

    // The mode of the windows opened from now on: single-session, else multi-session.
    static void useSessionMode(bool single)
    {
        // The mode is held in two settings that must stay opposite, so both are written together.
        Preferences().setBoolean(QStringLiteral("RBMultiSession"), !single);
        Preferences().setBoolean(QStringLiteral("RBSingleSession"), single);
    }

    TFrmSQLWindow &sqlWindow(const QString &text)
    {
        main->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
        auto *window = qobject_cast<TFrmSQLWindow *>(main->activeTaskWindow()->taskWidget());
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference, hence the exception.
        if (!window)
            throw std::runtime_error("no SQL window is active");
        window->editor().setText(text);
        return *window;
    }

    void executeSql(TFrmSQLWindow &window)
    {
        // The action is not told which window to run. The parameter is used just for waiting, so
        // the caller must pass the active window.
        main->actions().action(QStringLiteral("actExecute"))->trigger();
        // A failure here leaves this helper but not the calling test, which carries on with its
        // own checks.
        ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 30000));
    }

    QTemporaryDir dir;
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<TFrmImportTableData> import;
};

TEST_F(SessionBusySharedSession, AnSqlWindowIsRefusedWhileTheImportRunsNamingTheImport)
{
    // The import's insert waits on the server until Break.
    ScriptedResponse slowInsert;
    // The match is case-sensitive: it fits the import's upper-case table name and not the
    // lower-case insert of the SQL window.
    slowInsert.pattern = QRegularExpression(QStringLiteral("insert into EMP_COPY"));
    // Ten minutes, far beyond the 30-second waits, so the insert cannot end by itself within the
    // test.
    slowInsert.delayMs = 600000;
    database->responses().add(slowInsert);
    TFrmSQLWindow &window = sqlWindow(QStringLiteral("insert into emp_copy (employee_id, last_name, email, hire_date, job_id)"
                                                     " values (2, 'B', 'B', sysdate, 'IT_PROG')"));
    // The refusal below depends on both windows sharing the main session.
    ASSERT_EQ(window.windowSession(), &dm->OraSessionMain);
    import->btnExecute->click();
    ASSERT_TRUE(import->isRunning());

    messages.clear();
    // The refusal ends the command as every refused command does (the application's event handler
    // takes the silent abort after the message).
    EXPECT_THROW(main->actions().action(QStringLiteral("actExecute"))->trigger(), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("The session is busy: \"%1\" is running on it. Wait for it to end, or "
                                               "break it there.").arg(import->windowTitle()));
    EXPECT_TRUE(window.CanExecute());

    import->btnBreak->click();
    ASSERT_TRUE(GuiTest::waitFor([this] { return !import->isRunning(); }, 30000));
    // Removes the delay before the table is used again.
    database->responses().clear();
    // Zero rows: the import that was broken off left nothing behind.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from emp_copy")), QStringLiteral("0"));
    executeSql(window);
    EXPECT_TRUE(window.CanCommitRollback()) << "the window runs once the import has ended";
}

TEST_F(SessionBusySharedSession, TheImportRefusesToStartOverAnotherWindowsUncommittedInsertAndKeepsIt)
{
    TFrmSQLWindow &window = sqlWindow(QStringLiteral("insert into emp_copy (employee_id, last_name, email, hire_date, job_id)"
                                                     " values (2, 'B', 'B', sysdate, 'IT_PROG')"));
    executeSql(window);
    ASSERT_TRUE(window.CanCommitRollback());

    import->btnExecute->click();
    // Also returns at once when the import was refused before it started.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !import->isRunning(); }, 30000));
    EXPECT_EQ(messages.last(), QStringLiteral("Commit or roll back the open transaction first"));
    EXPECT_TRUE(dm->OraSessionMain.inTransaction());
    EXPECT_TRUE(window.CanCommitRollback());
    main->actions().action(QStringLiteral("actCommit"))->trigger();
    // The import's row has employee 1, so the list would read "1,2" had the import run. Just "2"
    // shows that the window's insert survived and was committed.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select listagg(employee_id, ',') within group (order by employee_id) from emp_copy")),
              QStringLiteral("2"));
}

// A window's session killed while it holds an update: the window's next query says the update is gone
// instead of running again on a new session as if nothing had happened.
using SessionBusyKilledWindow = SessionBusySharedSession;

TEST_F(SessionBusyKilledWindow, TheNextQuerySaysTheTransactionWasLost)
{
    // SetUp chose single-session mode. Changing it here, before the SQL window is opened, gives
    // that window its own session, which the main session can then kill.
    useSessionMode(false);
    // Sets the name to itself: the data stays as it was, yet the update opens a transaction.
    TFrmSQLWindow &window = sqlWindow(QStringLiteral("update departments set department_name = department_name where department_id = 10"));
    ASSERT_NE(window.windowSession(), &dm->OraSessionMain);
    executeSql(window);
    ASSERT_TRUE(window.CanCommitRollback());
    // Must run on the window's session, because userenv('sid') names the session that asks. The
    // result, such as "17, 4021", already has the form the kill statement takes.
    OracleQuery own(window.windowSession());
    own.setSql(QStringLiteral("select sid || ', ' || serial# from v$session where sid = userenv('sid')"));
    own.open();
    const QString session = own.valueAt(0, 0).toString();
    own.close();
    ExecuteSQLCommandDM(QStringLiteral("alter system kill session '%1'").arg(session));

    messages.clear();
    window.editor().setText(QStringLiteral("select * from dual"));
    executeSql(window);
    EXPECT_FALSE(window.CanCommitRollback());
    // The loss may be told in the status line or in a message box, and either will do.
    EXPECT_TRUE(window.statusText().contains(QStringLiteral("uncommitted changes"))
                || messages.join(u'\n').contains(QStringLiteral("uncommitted changes")))
        << window.statusText().toStdString() << " | " << messages.join(u'\n').toStdString();
}
