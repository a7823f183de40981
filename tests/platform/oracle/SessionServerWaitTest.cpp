#include "FakeSessionFixture.h"
#include "tests/support/GuiTest.h"

#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "platform/oracle/statement/StatementRun.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <latch>
#include <thread>

// A GUI-thread call on a session is carried out on a thread of its own: one the server keeps
// waiting leaves the event loop turning, shows a Break dialog after a moment, and Break ends it
// with ORA-01013, as a failed call ends.
class SessionServerWait : public FakeSessionFixture
{
protected:
    void SetUp() override
    {
        FakeSessionFixture::SetUp();
        session.connect();
        session.setObjectName(QStringLiteral("the test's session"));
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            longestGapMs = std::max(longestGapMs, sinceTick.restart());
        });
    }

    void run(const QString &sql)
    {
        session.call(clExecute, [&sql](DriverConnection &connection) {
            SqlCommand command;
            command.setSql(sql);
            runCommand(connection, command);
        });
    }

    // Runs `sql` on the GUI thread while a timer measures the event loop's longest pause; presses
    // Break in the dialog when it shows, noting its caption and text. Returns what the call raised.
    std::optional<OracleError> runAndBreak(const QString &sql)
    {
        GuiTest::whenShown<QProgressDialog>([this](QProgressDialog *dialog) {
            dialogText = dialog->windowTitle() + u'\n' + dialog->labelText();
            dialog->findChild<QPushButton *>()->click();
        });
        sinceTick.start();
        ticks.start();
        std::optional<OracleError> raised;
        try {
            run(sql);
        } catch (const OracleError &error) {
            raised = error;
        }
        ticks.stop();
        return raised;
    }

    QTimer ticks;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QString dialogText;
};

TEST_F(SessionServerWait, ACallTheServerKeepsWaitingLeavesTheLoopTurningAndBreakEndsItWithOra01013)
{
    const std::optional<OracleError> raised = runAndBreak(QStringLiteral("wait for break"));
    ASSERT_TRUE(raised.has_value()) << "the call was not ended";
    EXPECT_EQ(raised->code(), OracleError::CancelledCode);
    EXPECT_LT(longestGapMs, 300) << "the event loop stood still while the server kept the call waiting";
    EXPECT_TRUE(dialogText.contains(QStringLiteral("wait for break"))) << dialogText.toStdString();
    EXPECT_TRUE(dialogText.contains(QStringLiteral("scott@orcl"))) << dialogText.toStdString();
    EXPECT_NO_THROW(run(QStringLiteral("select 1 from dual"))) << "the session works after the break";
}

TEST_F(SessionServerWait, ACallThatEndsAtOnceRunsNothingElseMeanwhile)
{
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    for (int i = 0; i < 20; ++i)
        run(QStringLiteral("select 1 from dual"));
    EXPECT_FALSE(delivered) << "a quick call served the event loop";
    EXPECT_EQ(server.journal.count(QStringLiteral("select 1 from dual")), 20);
}

TEST_F(SessionServerWait, BreakEndsAWaitBehindAnotherThreadsCallWithoutBreakingThatCall)
{
    // A worker's own short read (no window's run) holds the session.
    std::thread worker([this] {
        try {
            run(QStringLiteral("wait for break"));
        } catch (const OracleError &) {
        }
    });
    while (server.callsInside == 0)
        std::this_thread::yield();
    const std::optional<OracleError> raised = runAndBreak(QStringLiteral("select 1 from dual"));
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->code(), OracleError::CancelledCode);
    EXPECT_LT(longestGapMs, 300);
    EXPECT_EQ(server.callsInside, 1) << "the break reached the worker's call";
    EXPECT_FALSE(server.journal.contains(QStringLiteral("select 1 from dual"))) << "the broken call still ran";
    session.breakExec();
    worker.join();
}

TEST_F(SessionServerWait, ACallFromTheLoopOfAWaitingCallOnTheSameSessionIsRefusedAtOnce)
{
    std::optional<QString> refusal;
    QTimer::singleShot(100, [this, &refusal] {
        try {
            run(QStringLiteral("select 1 from dual"));
        } catch (const SessionBusyError &error) {
            refusal = error.message();
        }
    });
    const std::optional<OracleError> raised = runAndBreak(QStringLiteral("wait for break"));
    ASSERT_TRUE(refusal.has_value()) << "the nested call was not refused";
    EXPECT_TRUE(refusal->startsWith(QStringLiteral("The session is busy"))) << refusal->toStdString();
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->code(), OracleError::CancelledCode);
}

TEST_F(SessionServerWait, AConnectionLossAGuiThreadCallFindsIsSignalledOnTheGuiThreadBeforeTheCallRaises)
{
    bool lostBeforeReturn = false;
    bool onGuiThread = false;
    QObject::connect(&session, &OracleSession::afterDisconnect, [&] {
        lostBeforeReturn = true;
        onGuiThread = SessionGuard::onGuiThread();
    });
    server.loseNextStatements = 1;
    EXPECT_THROW(run(QStringLiteral("update t set x = 1")), OracleError);
    EXPECT_TRUE(lostBeforeReturn);
    EXPECT_TRUE(onGuiThread);
}
