#include "ProgramFixture.h"

#include "cmdwindow/TFrmCommandWindow.h"
#include "core/errors/SilentAbort.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "objects/invalid/TFrmInvalidObjects.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Each window that runs work of its own on the single session marks the session as its run for the
// whole of it, so that the others answer at once instead of waiting as long as it lasts.
class SessionBusyRunners : public ProgramFixture
{
protected:
    static void enter(TFrmCommandWindow &window, const QString &line)
    {
        QTest::keyClicks(&window.console(), line);
        QTest::keyClick(&window.console(), Qt::Key_Return);
    }

    static bool insideItsCall(OracleSession &session)
    {
        return GuiTest::waitFor([&session] { return !OracleSession::TryHold(session).held(); }, 30000);
    }

    OracleSession &shared() const { return DM->OraSessionMain; }
};

TEST_F(SessionBusyRunners, EachWindowsOwnRunNamesItsWindowAsTheSessionsHolder)
{
    startProgram(QStringLiteral("single"));
    QStringList holders;
    QObject::connect(&SessionRuns::instance(), &SessionRuns::runStarted, FrmMain, [&](const OracleSession *session) {
        holders << SessionRuns::instance().holder(session);
    }, Qt::DirectConnection);

    struct Runner
    {
        const char *command;
        std::function<bool(QWidget &)> run; // starts the window's run; false when it has nothing to run
        std::function<bool(QWidget &)> ended;
    };
    const Runner runners[] = {
        {"FindDatabaseObjectsAction",
         [](QWidget &widget) {
             auto &window = static_cast<TFrmFindDatabaseObjects &>(widget);
             window.CBSearch->setEditText(QStringLiteral("EMP"));
             window.btnSearch->click();
             return true;
         },
         [](QWidget &widget) { return !static_cast<TFrmFindDatabaseObjects &>(widget).isSearching(); }},
        {"CompileInvalidObjectsAction",
         [](QWidget &widget) {
             auto &window = static_cast<TFrmInvalidObjects &>(widget);
             if (!GuiTest::waitFor([&window] { return !window.MT_InvObj.isEmpty(); }, 30000))
                 return false;
             window.ExecuteSQL();
             return true;
         },
         [](QWidget &widget) { return !static_cast<TFrmInvalidObjects &>(widget).CanBreak(); }},
        {"NewCommandWindowAction",
         [](QWidget &widget) {
             enter(static_cast<TFrmCommandWindow &>(widget), QStringLiteral("select count(*) from dual;"));
             return true;
         },
         [](QWidget &widget) { return !static_cast<TFrmCommandWindow &>(widget).isRunning(); }},
    };
    for (const Runner &runner : runners) {
        SCOPED_TRACE(runner.command);
        holders.clear();
        trigger(QString::fromLatin1(runner.command));
        TaskWindow *window = FrmMain->activeTaskWindow();
        ASSERT_NE(window, nullptr);
        QWidget &widget = *window->taskWidget();
        const QString title = widget.windowTitle(); // a window may name its run or result in its title
        ASSERT_TRUE(runner.run(widget)) << "the window had nothing to run";
        ASSERT_TRUE(GuiTest::waitFor([&] { return runner.ended(widget); }, 30000));
        EXPECT_TRUE(holders.contains(title) || holders.contains(widget.windowTitle())) << holders.join(u'|').toStdString();
    }
}

// The command window's run holds the single session: a new SQL window opens at once and its F8 is
// refused naming the command window; a command window opened meanwhile takes no typing until the
// run has ended, and one opened before answers a command at once with the busy message.
TEST_F(SessionBusyRunners, ACommandWindowsRunLeavesTheOtherWindowsAnsweringAtOnce)
{
    startProgram(QStringLiteral("single"));
    auto *waiting = open<TFrmCommandWindow>("NewCommandWindowAction");
    ASSERT_NE(waiting, nullptr);
    auto *runner = open<TFrmCommandWindow>("NewCommandWindowAction");
    ASSERT_NE(runner, nullptr);
    enter(*runner, QStringLiteral("exec dbms_lock.sleep(3600)"));
    ASSERT_TRUE(runner->isRunning());
    ASSERT_TRUE(insideItsCall(shared()));
    const QString busy = SessionRuns::busyTextFor(runner->windowTitle());

    auto *sql = open<TFrmSQLWindow>("NewSQLWindowAction");
    ASSERT_NE(sql, nullptr) << "the SQL window did not open at once";
    sql->editor().setText(QStringLiteral("select 1 from dual"));
    said.clear();
    trigger(QStringLiteral("actExecute"));
    EXPECT_TRUE(said.contains(busy)) << said.join(u'\n').toStdString();

    auto *late = open<TFrmCommandWindow>("NewCommandWindowAction");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->console().text().contains(busy));
    const QString before = late->console().text();
    enter(*late, QStringLiteral("select 1 from dual;"));
    EXPECT_EQ(late->console().text(), before) << "typing landed in a console with no prompt";

    const QString earlier = waiting->console().text();
    enter(*waiting, QStringLiteral("select 1 from dual;"));
    EXPECT_FALSE(waiting->isRunning());
    const QString answered = waiting->console().text().mid(earlier.size());
    EXPECT_TRUE(answered.contains(busy)) << answered.toStdString();
    EXPECT_TRUE(answered.endsWith(QStringLiteral("SQL> "))) << answered.toStdString();

    runner->BreakSQL();
    ASSERT_TRUE(GuiTest::waitFor([runner] { return !runner->isRunning(); }, 30000));
    ASSERT_TRUE(GuiTest::waitFor([late] { return late->console().text().contains(QStringLiteral("Connected")); }, 30000))
        << late->console().text().toStdString();
    enter(*late, QStringLiteral("select 'late' || 'run' from dual;"));
    EXPECT_TRUE(GuiTest::waitFor([late] { return !late->isRunning(); }, 30000));
    EXPECT_TRUE(late->console().text().contains(QStringLiteral("laterun"))) << late->console().text().toStdString();
}

} // namespace
