#include "ConnectionFixture.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "shell/connections/PasswordChange.h"

namespace {

using ConnectionControllerTest = ConnectionFixture;

TEST_F(ConnectionControllerTest, ConnectsEverySessionWithTheStoredDemoConnectionAndLogsOff)
{
    ASSERT_TRUE(controller->connectStored(demoId));

    for (OracleSession *session : {&host.main, &host.window1, &host.window2})
        EXPECT_TRUE(session->isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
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
    EXPECT_FALSE(controller->connectionMenuItems()[0].checked);
}

TEST_F(ConnectionControllerTest, RefusesToChangeOrDropTheConnectionWhileAWindowExecutes)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    host.executing = true;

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
    const int guarded = storeDemoCopy({plRefuse, plAllow, plAsk});
    ASSERT_TRUE(controller->connectStored(guarded));
    const int wrong = storeDemoCopy({}, QStringLiteral("wrong"));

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
    EXPECT_FALSE(host.window2.isConnected());
    EXPECT_EQ(controller->CurrentDBConnectionID(), guarded);
    EXPECT_EQ(ActiveConnectionSettings(), (TActiveConnectionSettings{plAsk, plRefuse, plRefuse}));
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - DEMO@Demo"));
}

TEST_F(ConnectionControllerTest, ProtectionLevelsFollowTheStoredConnectionAndClearOnLogOff)
{
    const int guarded = storeDemoCopy({plRefuse, plAsk, plRefuse});
    ASSERT_TRUE(controller->connectStored(guarded));
    EXPECT_FALSE(CheckDropObjPermission());
    EXPECT_FALSE(CheckExecSQLTestWndPermission());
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
    EXPECT_EQ(ActiveConnectionSettings(), TActiveConnectionSettings{});

    // Levels outside the box's items refuse without a word.
    messages.clear();
    ActiveConnectionSettings().ProtDropCmd = 3;
    EXPECT_FALSE(CheckDropObjPermission());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConnectionControllerTest, WithoutASavedPasswordItAsksAndCancelChangesNothing)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    const int unsaved = storeDemoCopy({plRefuse, plRefuse, plRefuse}, {});
    std::optional<QString> typed;
    QString askedFor;
    controller->setPasswordPrompt([&](const ConnectionRecord &record) {
        askedFor = record.listText();
        return typed;
    });

    EXPECT_FALSE(controller->connectStored(unsaved));
    EXPECT_EQ(askedFor, QStringLiteral("DEMO@Demo"));
    EXPECT_EQ(controller->CurrentDBConnectionID(), demoId);
    EXPECT_EQ(ActiveConnectionSettings(), TActiveConnectionSettings{});

    typed = QStringLiteral("demo");
    EXPECT_TRUE(controller->connectStored(unsaved));
    EXPECT_EQ(controller->CurrentDBConnectionID(), unsaved);
}

TEST_F(ConnectionControllerTest, AnExpiredPasswordIsChangedThroughTheDialogAndConnects)
{
    stageLogonError(28001, QStringLiteral("the password has expired"), 2);
    QString dialogCaption;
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
    EXPECT_EQ(host.window1.connectParams().password, QStringLiteral("fresh"));
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("fresh")));
}

TEST_F(ConnectionControllerTest, CancellingTheExpiredPasswordDialogLeavesTheProgramLoggedOff)
{
    stageLogonError(28001, QStringLiteral("the password has expired"), 2);
    controller->setExpiredPasswordDialog([](OracleSession &, const QString &) { return false; });

    EXPECT_FALSE(controller->connectStored(demoId));
    EXPECT_FALSE(host.main.isConnected());
    EXPECT_EQ(host.caption, QStringLiteral("Tesmora for Oracle - Not logged on"));
    EXPECT_EQ(controller->CurrentDBConnectionID(), ConnectionController::ConnectingId);
}

TEST_F(ConnectionControllerTest, ChangingThePasswordChecksTheEntriesAndSendsNoStatementText)
{
    ASSERT_TRUE(controller->connectStored(demoId));
    struct Entry
    {
        const char *oldPassword, *newPassword, *verification, *error;
    };
    for (const Entry &e : {Entry{"demo", "new", "", "All entries are required."},
                           Entry{"demo", "new", "newer", "Passwords do not match."},
                           Entry{"demo", "a\"b", "a\"b", "A password cannot contain a double quote."},
                           Entry{"other", "new", "new", "Old password do not match."}}) {
        try {
            ChangeSessionPassword(host.main, QString::fromUtf8(e.oldPassword), QString::fromUtf8(e.newPassword),
                                  QString::fromUtf8(e.verification));
            ADD_FAILURE() << e.error;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(e.error));
        }
    }
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("demo")));

    database->journal().clear();
    ChangeSessionPassword(host.main, QStringLiteral("demo"), QStringLiteral("s3cret"), QStringLiteral("s3cret"));
    EXPECT_NO_THROW(database->checkLogon(QStringLiteral("DEMO"), QStringLiteral("s3cret")));
    EXPECT_TRUE(database->journal().statements().filter(QStringLiteral("s3cret")).isEmpty());
    EXPECT_EQ(host.main.connectParams().password, QStringLiteral("s3cret"));
}

TEST(PasswordMatchHintTest, ShowsOnlyWhenBothAreTyped)
{
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), {}).text, QString());
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), QStringLiteral("b")).text, QStringLiteral("Passwords do not match!"));
    EXPECT_TRUE(passwordMatchHint(QStringLiteral("a"), QStringLiteral("b")).mismatch);
    EXPECT_EQ(passwordMatchHint(QStringLiteral("a"), QStringLiteral("a")).text, QStringLiteral("Passwords match!"));
}

} // namespace
