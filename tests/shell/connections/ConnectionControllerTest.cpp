/*
 * Drives the connection controller through logon, refusal, password prompts, password expiry and a
 * lost connection, and checks that the caption, the connection id, the protection levels and the
 * menu agree with the state of the main session. One main session and two window sessions log on
 * together, so the tests also fix what happens when only some succeed. Server errors are staged
 * before the logon that is to meet them, and what the user would be told is collected in messages.
 * Lambdas take the place of the password prompt and the expired-password dialog.
 */
#include "ConnectionFixture.h"

#include "core/crypto/PasswordKey.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "platform/oracle/statement/StatementRun.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/PasswordChange.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <algorithm>

namespace {

using ConnectionControllerTest = ConnectionFixture;

TEST_F(ConnectionControllerTest, ConnectsEverySessionWithTheStoredDemoConnectionAndLogsOff)
{
    ASSERT_TRUE(controller->connectStored(demoId));

    for (OracleSession *session : {&host.main, &host.window1, &host.window2})
        EXPECT_TRUE(session->isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
    // locateId moves the table to the demo row, and current then reads that row, so it must
    // succeed before the time of the last connection is checked.
    ASSERT_TRUE(table.locateId(demoId));
    EXPECT_TRUE(table.current().lastConnection.isValid());
    EXPECT_TRUE(messages.isEmpty());
    const auto items = controller->connectionMenuItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[0].caption, QStringLiteral("DEMO@Demo"));

    controller->LogOff();
    for (OracleSession *session : {&host.main, &host.window1, &host.window2})
        EXPECT_FALSE(session->isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - Not logged on"));
    // The stored connection stays in the menu after the logoff; only its mark goes.
    EXPECT_FALSE(controller->connectionMenuItems()[0].checked);
}

// Logon triggers and auditing see one logon per session: the main session's logon is the one
// that was tried, not a second one after it.
TEST_F(ConnectionControllerTest, EachSessionLogsOnOnce)
{
    ScriptedResponse counted;
    counted.pattern = QRegularExpression(QStringLiteral("^LOGON DEMO$"));
    counted.times = 3; // the main session and the two windows'
    database->responses().add(counted);
    // Added after the response that covers three logons, so it is left for a fourth. Such a logon
    // would use up this single error and put its text into messages; the last check finds the
    // error still waiting.
    stageLogonError(1017, QStringLiteral("one logon too many"), 1);

    ASSERT_TRUE(controller->connectStored(demoId));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(database->responses().matches(QStringLiteral("LOGON DEMO"))) << "the fourth logon never came";
}

TEST_F(ConnectionControllerTest, RefusesToChangeOrDropTheConnectionWhileAWindowExecutes)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    host.executing = true;

    // The refusal has already been shown as a message when SilentAbort is thrown, so the exception
    // only stops the action. The sessions must be untouched by both attempts.
    EXPECT_THROW(controller->connectStored(demoId), SilentAbort);
    EXPECT_THROW(controller->LogOff(), SilentAbort);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("You cannot change connection while you have executing window"),
                                     QStringLiteral("You cannot disconnect while one or more windows are still executing")}));
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_TRUE(host.window2.isConnected());
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
}

TEST_F(ConnectionControllerTest, AFailedLogonShowsOraclesMessageAndKeepsTheConnectionInUse)
{
    // This copy has levels of its own and the wrong one below has the defaults, so finding
    // plRefuse after the failed logon proves that the settings were not replaced.
    const int guarded = storeDemoCopy({plRefuse, plAllow, plAsk});
    ASSERT_TRUE(controller->connectStored(guarded));
    const int wrong = storeDemoCopy({}, QStringLiteral("wrong"));

    // A refused logon is reported by a message and a false result, not by an exception, and leaves
    // the earlier connection with its id, levels and caption.
    EXPECT_FALSE(controller->connectStored(wrong));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ORA-01017")));
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_TRUE(host.window1.isConnected());
    EXPECT_EQ(controller->CurrentDBConnectionID(), guarded);
    EXPECT_EQ(ActiveConnectionSettings().ProtDropCmd, plRefuse);
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
}

TEST_F(ConnectionControllerTest, AWindowSessionThatFailsLeavesTheMainConnectionInForce)
{
    const int guarded = storeDemoCopy({plAsk, plRefuse, plRefuse});
    // Once the main session is in, the next logon (the first window's) fails.
    QObject::connect(&host.main, &OracleSession::afterConnect, [this] { stageLogonError(12170, QStringLiteral("TNS:Connect timeout occurred"), 1); });

    EXPECT_FALSE(controller->connectStored(guarded));
    EXPECT_EQ(messages, QStringList{QStringLiteral("ORA-12170: TNS:Connect timeout occurred")});
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_FALSE(host.window1.isConnected());
    // Only one error is staged, so the second window could have logged on: the controller stops at
    // the first window that fails.
    EXPECT_FALSE(host.window2.isConnected());
    EXPECT_EQ(controller->CurrentDBConnectionID(), guarded);
    // The result is false, yet the id, levels and caption are those of the new connection, because
    // they follow the main session and not the windows.
    EXPECT_EQ(ActiveConnectionSettings(), (TActiveConnectionSettings{plAsk, plRefuse, plRefuse}));
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
}

TEST_F(ConnectionControllerTest, ProtectionLevelsFollowTheStoredConnectionAndClearOnLogOff)
{
    // The levels stand in the order drop command, program window, SQL test window. So dropping and
    // the test window are refused outright, and the program window asks.
    const int guarded = storeDemoCopy({plRefuse, plAsk, plRefuse});
    ASSERT_TRUE(controller->connectStored(guarded));
    EXPECT_FALSE(CheckDropObjPermission());
    EXPECT_FALSE(CheckExecSQLTestWndPermission());
    // answer is what the message box returns, so the same level refuses on mrNo and permits on
    // mrYes. The question is asked again on each check, which is why its text appears twice in
    // messages.
    answer = mrNo;
    EXPECT_FALSE(CheckExecProgWndPermission());
    answer = mrYes;
    EXPECT_TRUE(CheckExecProgWndPermission());
    EXPECT_EQ(messages, (QStringList{
                            QStringLiteral("It was protection level set for Drop command execution for this connection."),
                            QStringLiteral("It was protection level set for Execute command for this connection."),
                            QStringLiteral("It was protection level set for Execute command for this connection.\r\nDo you really want to Execute?"),
                            QStringLiteral("It was protection level set for Execute command for this connection.\r\nDo you really want to Execute?"),
                        }));

    // Another stored connection brings its own levels.
    ASSERT_TRUE(controller->connectStored(demoId));
    EXPECT_TRUE(CheckDropObjPermission());
    ASSERT_TRUE(controller->connectStored(guarded));
    controller->LogOff();
    // Logging off puts the default levels back, so those of the last connection do not linger.
    EXPECT_EQ(ActiveConnectionSettings(), TActiveConnectionSettings{});

    // Levels outside the box's items refuse without a word.
    messages.clear();
    // ActiveConnectionSettings gives access to the shared settings themselves, so this assignment
    // changes what the next check reads.
    ActiveConnectionSettings().ProtDropCmd = 3;
    EXPECT_FALSE(CheckDropObjPermission());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConnectionControllerTest, WithoutASavedPasswordItAsksAndCancelChangesNothing)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    const int unsaved = storeDemoCopy({plRefuse, plRefuse, plRefuse}, {});
    // The prompt captures typed by reference. While it is empty the prompt answers as if
    // cancelled, and assigning it later changes the answer without installing another prompt.
    std::optional<QString> typed;
    QString askedFor;
    controller->setPasswordPrompt([&](const ConnectionRecord &record) {
        askedFor = record.listText();
        return typed;
    });

    EXPECT_FALSE(controller->connectStored(unsaved));
    EXPECT_EQ(askedFor, QStringLiteral("DEMO@Demo"));
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
    // The cancelled connection would have refused everything, so default levels show that its
    // settings were not applied before the password was known.
    EXPECT_EQ(ActiveConnectionSettings(), TActiveConnectionSettings{});

    typed = QStringLiteral("demo");
    EXPECT_TRUE(controller->connectStored(unsaved));
    EXPECT_EQ(controller->CurrentDBConnectionID(), unsaved);
}

TEST_F(ConnectionControllerTest, AStoredConnectionLogsOnASessionOfItsOwnLeavingTheConnectionInUse)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    const ConnectionRecord saved = table.current();
    ConnectionRecord unsaved = saved;
    unsaved.password = StoredPassword();
    std::optional<QString> typed;
    controller->setPasswordPrompt([&](const ConnectionRecord &) { return typed; });

    // A session outside the three that the controller connects together. Logging it on must leave
    // the current connection id alone.
    OracleSession own;
    EXPECT_FALSE(controller->logOnStored(own, unsaved));
    EXPECT_FALSE(own.isConnected());
    EXPECT_TRUE(controller->logOnStored(own, saved));
    EXPECT_TRUE(own.isConnected());
    // The session receives the decoded password, so it must differ from the text kept in the
    // stored record.
    EXPECT_NE(own.connectParams().password, saved.password.text());

    OracleSession wrong;
    typed = QStringLiteral("wrong");
    // Unlike connectStored, logOnStored lets a refused logon out as an exception. Its false result
    // stands for a cancelled prompt, as in the first call above.
    EXPECT_THROW(controller->logOnStored(wrong, unsaved), std::exception);
    EXPECT_TRUE(host.main.isConnected());
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
}

TEST_F(ConnectionControllerTest, SavedPasswordsOfALostKeyAreAskedForOnceToldAndNeverSent)
{
    const int copy = storeDemoCopy({});
    ASSERT_TRUE(table.locateId(copy));
    const StoredPassword stored = table.current().password;
    // The key file is gone: the installation makes a new key.
    PasswordKeys::install(std::make_unique<InstallationPasswordKey>(dir.filePath(QStringLiteral("password.key"))));
    // A failed ASSERT returns from the test at once, so a guard puts the key back; otherwise later
    // tests would run with this one.
    const auto keyBack = qScopeGuard([] { PasswordKeys::install({}); });
    QStringList askedFor;
    std::optional<QString> typed;
    controller->setPasswordPrompt([&](const ConnectionRecord &record) {
        askedFor.append(record.listText());
        return typed;
    });

    // Cancel: no logon is tried, so no ORA-01017 and no failed-logon count on the server.
    EXPECT_FALSE(controller->connectStored(copy));
    EXPECT_FALSE(host.main.isConnected());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Saved passwords could not be read"))) << messages.front().toStdString();

    typed = QStringLiteral("demo");
    EXPECT_TRUE(controller->connectStored(demoId));
    EXPECT_TRUE(controller->connectStored(copy));
    EXPECT_EQ(messages.size(), 1) << "told once";
    // Asked once for the cancelled try and once for each of the two logons that follow, while the
    // message about unreadable passwords came only the first time.
    EXPECT_EQ(askedFor.size(), 3);
    EXPECT_EQ(host.main.connectParams().password, QStringLiteral("demo"));
    // A second table loaded from the file shows what was really saved, not what the first one
    // holds in memory. The typed password served for the logon only.
    ConnectionsTable reread(table.fileName());
    reread.load();
    ASSERT_TRUE(reread.locateId(copy));
    EXPECT_EQ(reread.current().password, stored) << "kept until a new one is saved";
}

TEST_F(ConnectionControllerTest, AnExpiredPasswordIsChangedThroughTheDialogAndConnects)
{
    // One refused logon only: the new password's logon is the main session's.
    stageLogonError(28001, QStringLiteral("the password has expired"), 1);
    QString dialogCaption;
    // The dialog's part is played on the session whose logon was refused. A verification that
    // differs must throw and leave the session fit for another try; returning true tells the
    // controller to go on.
    controller->setExpiredPasswordDialog([&](OracleSession &session, const QString &connString) {
        dialogCaption = connString;
        EXPECT_THROW(ChangeExpiredPassword(session, QStringLiteral("fresh"), QStringLiteral("fres")), Error);
        ChangeExpiredPassword(session, QStringLiteral("fresh"), QStringLiteral("fresh"));
        return true;
    });

    EXPECT_TRUE(controller->connectStored(demoId));
    EXPECT_EQ(dialogCaption, QStringLiteral("DEMO@Demo"));
    EXPECT_TRUE(messages.isEmpty());
    for (OracleSession *session : {&host.main, &host.window1, &host.window2})
        EXPECT_TRUE(session->isConnected());
    // The windows log on after the change, so they must take the new password and not the one read
    // from the stored connection.
    EXPECT_EQ(host.window1.connectParams().password, QStringLiteral("fresh"));
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("fresh")));
    // The stored connection keeps the new password.
    ASSERT_TRUE(table.locateId(demoId));
    EXPECT_EQ(DecodePassw(table.current().password), QStringLiteral("fresh"));
}

// A server lets a password that is about to expire log on with a warning; the change is offered as
// for an expired one, and without the dialog the logon simply goes through.
TEST_F(ConnectionControllerTest, APasswordAboutToExpireOffersTheChange)
{
    // The last argument turns the error into a warning, so the logon succeeds although a code is
    // reported.
    stageLogonError(28002, QStringLiteral("the password will expire within 7 days"), 1, true);
    ASSERT_TRUE(controller->connectStored(demoId));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(host.main.isConnected());

    // The first warning was used up by the logon above, so a second one is needed for the dialog
    // to be offered.
    stageLogonError(28002, QStringLiteral("the password will expire within 7 days"), 1, true);
    int offered = 0;
    controller->setExpiredPasswordDialog([&](OracleSession &session, const QString &) {
        ++offered;
        ChangeExpiredPassword(session, QStringLiteral("fresh"), QStringLiteral("fresh"));
        return true;
    });
    EXPECT_TRUE(controller->connectStored(demoId));
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(host.window1.isConnected());
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("fresh")));
}

TEST_F(ConnectionControllerTest, CancellingTheExpiredPasswordDialogLeavesTheProgramLoggedOff)
{
    stageLogonError(28001, QStringLiteral("the password has expired"), 1);
    controller->setExpiredPasswordDialog([](OracleSession &, const QString &) { return false; });

    EXPECT_FALSE(controller->connectStored(demoId));
    EXPECT_FALSE(host.main.isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - Not logged on"));
    // After a cancelled change the id is ConnectingId and not demoId, so the demo connection does
    // not pass for the one in use.
    EXPECT_EQ(controller->CurrentDBConnectionID(), ConnectionController::ConnectingId);
}

TEST_F(ConnectionControllerTest, ChangingThePasswordChecksTheEntriesAndSendsNoStatementText)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    struct Entry
    {
        const char *oldPassword, *newPassword, *verification, *error;
    };
    // Each entry breaks one rule and is otherwise valid, so the message shows which check refused
    // it. In the third, for example, both new entries are the same, and only the double quote is
    // wrong.
    for (const Entry &e : {Entry{"demo", "new", "", "All entries are required."},
                           Entry{"demo", "new", "newer", "Passwords do not match."},
                           Entry{"demo", "a\"b", "a\"b", "A password cannot contain a double quote."},
                           Entry{"other", "new", "new", "Old password do not match."}}) {
        try {
            ChangeSessionPassword(host.main, QString::fromUtf8(e.oldPassword), QString::fromUtf8(e.newPassword),
                                  QString::fromUtf8(e.verification));
            // Reached only when the change went through; without it an accepted bad entry would
            // pass unnoticed.
            ADD_FAILURE() << e.error;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(e.error));
        }
    }
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("demo")));

    // Cleared so that the search below sees only the statements of this change. A statement
    // containing the new password would show that it had travelled as SQL text.
    database->journal().clear();
    ChangeSessionPassword(host.main, QStringLiteral("demo"), QStringLiteral("s3cret"), QStringLiteral("s3cret"));
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("s3cret")));
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("s3cret")).isEmpty());
    EXPECT_EQ(host.main.connectParams().password, QStringLiteral("s3cret"));
}

// One way of losing the connection, with the caption expected afterwards. The other expectations
// are derived in the test from serverAnswersAgain.
struct LossCase
{
    const char *name;
    bool serverAnswersAgain;
    bool foundByWorker; // the keep-alive pings on a worker thread
    const char *caption;
};

class ConnectionLossTest : public ConnectionFixture, public testing::WithParamInterface<LossCase>
{
};

// What shows the connection follows the main session when its connection is lost: logged on again,
// all stays; not, and the caption, the protection levels and the connection list's mark go.
TEST_P(ConnectionLossTest, EverythingThatShowsTheConnectionFollowsTheSession)
{
    const LossCase &loss = GetParam();
    host.main.setConnectionLostHandler([](ConnectionLostCause) { return rmReconnectExecute; });
    const int guarded = storeDemoCopy({plRefuse, plAsk, plRefuse});
    ASSERT_TRUE(controller->connectStored(guarded));
    // Attached after the logon so that its own signals are not counted. Later one signal is
    // expected when the connection is gone and none when it came back.
    QSignalSpy changes(controller.get(), &ConnectionController::connectionChanged);

    ScriptedResponse cut;
    cut.pattern = QRegularExpression(QStringLiteral("^select 'alive'"));
    cut.loseConnection = true;
    // Cut only once: the handler asks for the statement to be executed again after the reconnect,
    // and that second run has to succeed.
    cut.times = 1;
    database->responses().add(cut);
    // Staged once the connection is up, so that the attempt to reconnect meets it and not the
    // logon above.
    if (!loss.serverAnswersAgain)
        stageLogonError(12541, QStringLiteral("TNS:no listener"), -1);
    const auto query = [this] {
        try {
            host.main.call(clOpen, [](DriverConnection &connection) { runPlainStatement(connection, QStringLiteral("select 'alive' from dual")); });
        } catch (const OracleError &) {
        }
    };
    if (loss.foundByWorker)
        runOnWorker(query).waitForFinished();
    else
        query();
    // Lets events queued for this thread run before the checks, since a loss found on the worker
    // thread is not to be shown from there.
    QCoreApplication::processEvents();

    EXPECT_EQ(host.main.isConnected(), loss.serverAnswersAgain);
    EXPECT_EQ(host.caption, QString::fromLatin1(loss.caption));
    const bool inUse = loss.serverAnswersAgain;
    const TActiveConnectionSettings expected = inUse ? TActiveConnectionSettings{plRefuse, plAsk, plRefuse}
                                                     : TActiveConnectionSettings{};
    EXPECT_EQ(ActiveConnectionSettings(), expected);
    const auto items = controller->connectionMenuItems();
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto &item) { return item.checked; }), inUse ? 1 : 0);
    EXPECT_EQ(changes.count(), inUse ? 0 : 1) << "the connection list reloads";
}

// The name of each case becomes the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionLossTest,
    testing::Values(LossCase{"LoggedOnAgain", true, false, "Tesmora for Oracle - DEMO@Demo"},
                    LossCase{"ServerGone", false, false, "Tesmora for Oracle - Not logged on"},
                    LossCase{"ServerGoneFoundByTheKeepAlive", false, true, "Tesmora for Oracle - Not logged on"}),
    [](const testing::TestParamInfo<LossCase> &info) { return std::string(info.param.name); });

TEST(PasswordMatchHintTest, ShowsOnlyWhenBothAreTyped)
{
    // An empty second entry gives no hint, so the user is not told of a mismatch before starting
    // to type it.
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), {}).text, QString());
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), QStringLiteral("b")).text, QStringLiteral("Passwords do not match!"));
    EXPECT_TRUE(passwordMatchHint(QStringLiteral("a"), QStringLiteral("b")).mismatch);
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), QStringLiteral("a")).text, QStringLiteral("Passwords match!"));
}

} // namespace
