#include "ProgramFixture.h"

#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TaskWindow.h"
#include "sqlwindows/TFrmSQLWindow.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The program under stress: windows that free their queries on the GUI thread while another window's
// run holds the Demo's database lock.
class SessionStressFreeing : public ProgramFixture
{
protected:
    TFrmSQLWindow *openSqlWindow(const QString &text)
    {
        FrmMain->actions().action(QStringLiteral("NewSQLWindowAction"))->trigger();
        auto *window = qobject_cast<TFrmSQLWindow *>(FrmMain->activeTaskWindow()->taskWidget());
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(GuiTest::waitFor([window] { return !window->isConnecting(); }));
            window->editor().setText(text);
        }
        return window;
    }

    static void execute(TFrmSQLWindow &window)
    {
        FrmMain->bringForward(window);
        FrmMain->actions().action(QStringLiteral("actExecute"))->trigger();
    }

    static QMdiSubWindow *subWindowOf(const QWidget *window)
    {
        for (QMdiSubWindow *sub : FrmMain->mdiArea()->subWindowList()) {
            if (sub->widget() == window)
                return sub;
        }
        return nullptr;
    }

    static EmulatorDatabase &demo()
    {
        auto driver = std::dynamic_pointer_cast<EmulatorDriver>(DriverRegistry::driver(QString::fromLatin1(EmulatorDriver::Name)));
        return *driver->database(QStringLiteral("Demo"));
    }

    // Whether another thread holds the Demo's database lock now.
    static bool demoLockHeldElsewhere()
    {
        const EmulatorDatabase::Lock probe(demo(), nullptr, std::try_to_lock);
        return !probe.owns();
    }
};

// A window whose result still has rows to fetch is closed while another window's long block holds the
// Demo's database lock: the window goes, its cursor is freed once the lock is free, and the program
// goes on (the cursor's free once raised "The session is busy" out of a destructor, which ended it).
TEST_F(SessionStressFreeing, AWindowClosedWhileAnotherWindowsRunHoldsTheDemoLockGoesAndTheProgramGoesOn)
{
    startProgram(QStringLiteral("multi"));
    TFrmSQLWindow *reader = openSqlWindow(QStringLiteral("select * from all_objects"));
    ASSERT_NE(reader, nullptr);
    execute(*reader);
    ASSERT_FALSE(reader->CanBreak());
    TFrmSQLWindow *runner = openSqlWindow(
        QStringLiteral("declare n number := 0; begin for i in 1 .. 2000000000 loop n := n + 1; end loop; end;"));
    ASSERT_NE(runner, nullptr);
    OracleSession *running = runner->windowSession();

    // Its text is not kept: "Save changes?" is answered No.
    reply = [](const MessageRequest &request) { return request.buttons == MsgButtons::YesNoCancel ? int(mrNo) : answer(request.buttons); };
    bool closed = false;
    // The runner's window waits for its block in an event loop of its own: the reader closes inside it.
    QObject::connect(
        &SessionRuns::instance(), &SessionRuns::runStarted, FrmMain,
        [&](const OracleSession *session) {
            if (session != running)
                return;
            ASSERT_TRUE(GuiTest::waitFor(demoLockHeldElsewhere, 30000));
            const QPointer<QObject> widget = reader;
            subWindowOf(reader)->close();
            closed = GuiTest::waitForDeletion(widget);
            EXPECT_TRUE(runner->CanBreak()) << "the long block ended before the reader closed";
            runner->BreakSQL();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    execute(*runner);

    EXPECT_TRUE(closed) << said.join(u'\n').toStdString();
    ASSERT_TRUE(GuiTest::waitFor([runner] { return !runner->CanBreak(); }, 30000));
    runner->editor().setText(QStringLiteral("select count(*) from all_objects"));
    said.clear();
    execute(*runner);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
}

} // namespace
