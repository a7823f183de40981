#include "DataModuleFixture.h"
#include "FakeTaskWindow.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/services/ObjectServices.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/mainwindow/SessionCommandTexts.h"
#include "shell/mainwindow/SessionCommands.h"

#include <QScopeGuard>
#include <functional>

namespace {

TEST(SessionCommandTexts, TypedValuesStayOneValue)
{
    const std::pair<const char *, const char *> schemas[] = {
        {"scott", "ALTER SESSION SET CURRENT_SCHEMA = SCOTT"},
        {" hr ", "ALTER SESSION SET CURRENT_SCHEMA = HR"},
        {"\"Mixed\"", "ALTER SESSION SET CURRENT_SCHEMA = \"Mixed\""},
        {"hr; drop user scott", "ALTER SESSION SET CURRENT_SCHEMA = \"hr; drop user scott\""},
        {"hr container = all", "ALTER SESSION SET CURRENT_SCHEMA = \"hr container = all\""},
        {"a\"b", "ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\""},
    };
    for (const auto &[typed, command] : schemas)
        EXPECT_EQ(CurrentSchemaCommand(QString::fromLatin1(typed), true), QLatin1String(command)) << typed;
    EXPECT_THROW(CurrentSchemaCommand(QStringLiteral("  "), true), Error);
    // A name of the user list is written as the dictionary holds it.
    EXPECT_EQ(CurrentSchemaCommand(QStringLiteral("Mixed"), false), QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = \"Mixed\""));

    const std::pair<const char *, const char *> versions[] = {
        {"11.2.0.4", "ALTER SYSTEM START ROLLING MIGRATION TO'11.2.0.4'"},
        {"'11.2.0.4'", "ALTER SYSTEM START ROLLING MIGRATION TO'11.2.0.4'"},
        {"it's", "ALTER SYSTEM START ROLLING MIGRATION TO'it''s'"},
        {"'1'; drop table t; --'", "ALTER SYSTEM START ROLLING MIGRATION TO'''1''; drop table t; --'''"},
    };
    for (const auto &[typed, command] : versions)
        EXPECT_EQ(RollingMigrationCommand(QString::fromLatin1(typed)), QLatin1String(command)) << typed;
    EXPECT_EQ(TraceFileIdentifierCommand(QStringLiteral("run'1")),
              QStringLiteral("alter session set tracefile_identifier = 'run''1'"));
}

class FakeSessionHost : public SessionCommandHost
{
public:
    TaskWindow *activeTaskWindow() const override { return active; }
    QList<TaskWindow *> taskWindows() const override { return windows; }
    std::optional<QString> InputQuery(const QString &caption, const QString &, const QString &value) override
    {
        asked.append(caption + QStringLiteral(": ") + value);
        return answer;
    }
    void editionChanged() override { ++editionChanges; }

    TaskWindow *active = nullptr;
    QList<TaskWindow *> windows;
    std::optional<QString> answer;
    QStringList asked;
    int editionChanges = 0;
};

class RedrawCountingBrowser : public NullObjectBrowserServices
{
public:
    void DrawObjectsTree() override { ++redraws; }
    int redraws = 0;
};

class SessionCommandsTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        describeUserObjects(false);
        database->createUser(QStringLiteral("HR"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        lists = std::make_unique<TDM_SPR>();
        logOnMainAndLoad();
        windowSession.setConnectParams(dm->OraSessionMain.connectParams());
        windowSession.connect();
        window.session = &windowSession;
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(answer);
        });
    }

    void TearDown() override
    {
        windowSession.disconnect();
        lists.reset();
        DataModuleFixture::TearDown();
    }

    static QString schemaOf(OracleSession &session)
    {
        return SelectSQLCommandDM(QStringLiteral("select sys_context('userenv', 'current_schema') from dual"), {}, {},
                                  &session);
    }

    // The sessions (by SID) that ran a statement starting with `prefix`.
    QList<int> sidsRunning(const QString &prefix) const
    {
        QList<int> sids;
        for (const JournalEntry &entry : database->journal().entries()) {
            if (entry.sql.startsWith(prefix, Qt::CaseInsensitive) && entry.errorCode == 0)
                sids.append(entry.sessionId);
        }
        return sids;
    }

    int sidOf(OracleSession &session) const
    {
        return SelectSQLCommandDM(QStringLiteral("select userenv('sid') from dual"), {}, {}, &session).toInt();
    }

    std::unique_ptr<TDM_SPR> lists;
    OracleSession windowSession;
    QStringList log;
    FakeTaskWindow window{log, QStringLiteral("SQL1")};
    FakeSessionHost host;
    SessionCommands commands{host};
    int answer = mrYes;
};

TEST_F(SessionCommandsTest, AlterSessionRunsOnTheActiveWindowElseOnTheMainSession)
{
    const QString command = CurrentSchemaCommand(QStringLiteral("HR"), false);
    host.active = &window;
    commands.ExecuteCmdFromMenu(command);
    EXPECT_EQ(schemaOf(windowSession), QStringLiteral("HR"));
    EXPECT_EQ(schemaOf(dm->OraSessionMain), QStringLiteral("SCOTT"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0), QStringLiteral("Do you really want to execute the command:\r\n") + command + QStringLiteral("\r\n?"));
    EXPECT_EQ(messages.at(1), QStringLiteral("The command: \r\n") + command + QStringLiteral("\r\nexecuted."));

    host.active = nullptr;
    commands.ExecuteCmdFromMenu(command);
    EXPECT_EQ(schemaOf(dm->OraSessionMain), QStringLiteral("HR"));

    // No to the question runs nothing.
    answer = mrNo;
    commands.ExecuteCmdFromMenu(CurrentSchemaCommand(QStringLiteral("SCOTT"), false));
    EXPECT_EQ(schemaOf(dm->OraSessionMain), QStringLiteral("HR"));
}

TEST_F(SessionCommandsTest, EveryAlterSessionEntryRunsOnDemo)
{
    for (const FixedCommand &command : AlterSessionCommands()) {
        messages.clear();
        commands.ExecuteCmdFromMenu(QString::fromLatin1(command.statement));
        EXPECT_TRUE(messages.value(1).endsWith(QStringLiteral("executed."))) << command.statement;
    }
}

TEST_F(SessionCommandsTest, FailingCommandShowsTheStatementAndItsError)
{
    messages.clear();
    EXPECT_THROW(commands.ExecuteCmdFromMenu(CurrentSchemaCommand(QStringLiteral("NOBODY"), false)), SilentAbort);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = NOBODY\r\n\r\nORA-01435")))
        << messages.at(1).toStdString();
}

TEST_F(SessionCommandsTest, TypedSchemaIsRequiredAndCancelRunsNothing)
{
    host.answer = QStringLiteral("   ");
    EXPECT_THROW(commands.SetCurrentSchemaTyped(), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("The command \"ALTER SESSION SET CURRENT_SCHEMA\" required Schema name")});
    host.answer.reset();
    messages.clear();
    commands.SetCurrentSchemaTyped();
    EXPECT_TRUE(messages.isEmpty());
    host.answer = QStringLiteral("hr");
    commands.SetCurrentSchemaTyped();
    EXPECT_EQ(schemaOf(dm->OraSessionMain), QStringLiteral("HR"));
}

TEST_F(SessionCommandsTest, SqlTraceTogglesOnTheWindowSessionAndFindsTheTraceFile)
{
    host.active = &window;
    EXPECT_EQ(commands.SqlTraceCaption(), QStringLiteral("Set SQL Trace - ON"));
    commands.ToggleSqlTrace();
    EXPECT_EQ(commands.SqlTraceCaption(), QStringLiteral("Set SQL Trace - OFF"));
    commands.ToggleSqlTrace();
    EXPECT_EQ(commands.SqlTraceCaption(), QStringLiteral("Set SQL Trace - ON"));
    const int windowSid = sidOf(windowSession);
    EXPECT_EQ(sidsRunning(QStringLiteral("alter session set sql_trace")), (QList<int>{windowSid, windowSid}));

    QString path;
    ASSERT_TRUE(commands.GetTrace_FilePath(path));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".trc"))) << path.toStdString();

    host.answer = QStringLiteral("run'1");
    commands.SetTraceFileIdentifier();
    EXPECT_EQ(commands.TraceInfo(window).TraceFileName, QStringLiteral("run'1"));
    commands.SetTraceFileIdentifier();
    EXPECT_EQ(host.asked.last(), QStringLiteral("Set TraceFile Identifier: run'1"));
}

// A window's run holds its session: each command answers at once that it is busy, asks nothing,
// runs nothing and keeps the trace state as it was.
using SessionBusySessionCommands = SessionCommandsTest;

TEST_F(SessionBusySessionCommands, CommandsOnARunningWindowSessionAnswerAtOnce)
{
    host.active = &window;
    host.answer = QStringLiteral("run1");
    const SessionRunScope run(&windowSession, QStringLiteral("SQL1"));
    const std::function<void()> commandsOnIt[] = {
        [this] { commands.ExecuteCmdFromMenu(CurrentSchemaCommand(QStringLiteral("HR"), false)); },
        [this] { commands.ToggleSqlTrace(); },
        [this] { commands.SetTraceFileIdentifier(); },
    };
    for (const std::function<void()> &command : commandsOnIt) {
        messages.clear();
        EXPECT_THROW(command(), SilentAbort);
        EXPECT_EQ(messages, QStringList{SessionRuns::instance().busyText(&windowSession)});
    }
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_EQ(commands.SqlTraceCaption(), QStringLiteral("Set SQL Trace - ON"));
    EXPECT_TRUE(sidsRunning(QStringLiteral("alter session")).isEmpty());
}

TEST_F(SessionCommandsTest, TracePathCollectsTheFailuresOfTheLastThreeTexts)
{
    for (const char *view : {"v\\$process", "v\\$diag_info", "v\\$parameter"}) {
        ScriptedResponse failure;
        failure.pattern = QRegularExpression(QString::fromLatin1(view), QRegularExpression::CaseInsensitiveOption);
        failure.errorCode = 942;
        failure.errorText = QStringLiteral("table or view does not exist");
        database->responses().add(failure);
    }
    QString path;
    EXPECT_THROW(commands.GetTrace_FilePath(path), SilentAbort);
    ASSERT_EQ(messages.size(), 1);
    const QString plus = QStringLiteral("\r\n") + QString(49, u'+') + QStringLiteral("\r\n\r\n");
    const QString error = QStringLiteral("\r\n\r\nORA-00942: table or view does not exist");
    EXPECT_EQ(messages.at(0), dm->TS.GetText(QStringLiteral("Default_Trace_File")) + error + plus
                                  + dm->TS.GetText(QStringLiteral("Trace_File_Path")) + error + plus
                                  + dm->TS.GetText(QStringLiteral("Diag_Trace")) + error);
}

TEST_F(SessionCommandsTest, EditionSwitchSkipsARunningWindow)
{
    OracleSession runningSession;
    runningSession.setConnectParams(dm->OraSessionMain.connectParams());
    runningSession.connect();
    FakeTaskWindow running(log, QStringLiteral("SQL2"));
    running.session = &runningSession;
    running.canBreak = true;
    // Two windows on one shared session switch it once.
    FakeTaskWindow sharing(log, QStringLiteral("SQL3"));
    sharing.session = &windowSession;
    host.windows = {&window, &running, &sharing};

    auto *browser = new RedrawCountingBrowser;
    ObjectBrowser::install(std::unique_ptr<ObjectBrowserServices>(browser));
    const auto uninstall = qScopeGuard([] { ObjectBrowser::install(nullptr); });

    EXPECT_EQ(commands.Editions(), QStringList{QStringLiteral("ORA$BASE")});
    EXPECT_EQ(commands.CurrentEdition(), QStringLiteral("ORA$BASE"));
    commands.SwitchEdition(QStringLiteral("ORA$BASE"));
    EXPECT_EQ(dm->SessionEdition, QStringLiteral("ORA$BASE"));
    EXPECT_EQ(host.editionChanges, 1);
    EXPECT_EQ(browser->redraws, 1);
    EXPECT_EQ(sidsRunning(QStringLiteral("ALTER SESSION SET EDITION")),
              (QList<int>{sidOf(dm->OraSessionMain), sidOf(windowSession)}));
}

} // namespace
