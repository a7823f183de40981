#include "codeassist/resolver/IdentifierResolver.h"
#include "platform/oracle/session/SessionGuard.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"
#include "tests/support/GuiTest.h"

#include <latch>
#include <thread>

namespace {

// Whether a word names a role is told from the roles the background load read after the logon: the
// GUI thread reads nothing for it, so it never waits on the session, and until the load has read
// them no word is a role.
class SessionBusyRoles : public DemoCodeAssistFixture
{
protected:
    void TearDown() override
    {
        release.count_down();
        if (lockHolder.joinable())
            lockHolder.join();
        DemoCodeAssistFixture::TearDown();
    }

    // Another Demo session's run (of the window named) holds the database lock until TearDown: any
    // call on the main session would have to wait for it.
    void holdDatabaseLock(const QString &runHolder)
    {
        std::latch held(1);
        lockHolder = std::thread([this, &held, runHolder] {
            const SessionGuard::RunCall call(runHolder);
            const EmulatorDatabase::Lock lock(*database, nullptr);
            held.count_down();
            release.wait();
        });
        held.wait();
    }

    void logOnAgain()
    {
        dm->OraSessionMain.disconnect();
        dm->OraSessionMain.connect();
    }

    std::latch release{1};
    std::thread lockHolder;
};

} // namespace

TEST_F(SessionBusyRoles, ARoleIsToldFromTheLoadedRolesWhileAnotherRunHoldsTheDatabase)
{
    holdDatabaseLock(QStringLiteral("SQL Window 1"));
    struct Case
    {
        const char *word;
        bool role;
    };
    for (const Case &c : {Case{"connect", true}, Case{"CONNECT", true}, Case{"resource", false}, Case{"sys.connect", false}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(lists->IsRole(QString::fromLatin1(c.word)), c.role);
    }
    const ResolvedObject role = IdentifierResolver(*dm, cache()).GetObjectTypeFromInputWord(
        QStringLiteral("connect"), QStringLiteral("connect"), 1, false, {});
    EXPECT_EQ(role.type, wjRole);
    EXPECT_EQ(role.name, QStringLiteral("CONNECT"));
}

TEST_F(SessionBusyRoles, NoWordIsARoleUntilTheLoadHasReadTheRoles)
{
    ScriptedResponse &slow = stage("session_roles");
    slow.delayMs = 600000;
    slow.times = 1;
    database->responses().add(slow);
    QSignalSpy loaded(dm.get(), &TDM::userObjectsLoaded);
    logOnAgain();
    // The load waits in its read of the roles.
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("session_roles")); }));
    EXPECT_FALSE(lists->IsRole(QStringLiteral("connect")));

    logOnAgain(); // the slow load is broken and dropped; a new one reads the roles
    ASSERT_TRUE(GuiTest::waitFor([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(lists->IsRole(QStringLiteral("connect")));
    dm->OraSessionMain.disconnect();
    EXPECT_FALSE(lists->IsRole(QStringLiteral("connect"))) << "the roles of a logon that ended";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
