#include "cmdwindow/CmdWindowRegistration.h"
#include "cmdwindow/TFrmCommandWindow.h"
#include "core/files/SettingsDir.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/restore/ProgramSessionRestore.h"
#include "sqlwindows/SqlWindowsRegistration.h"
#include "sqlwindows/explain/TFrmExplainPlanWindow.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

namespace {

// The SQL, explain-plan and command windows registered as the program does.
class WindowRestoreTest : public MainWindowFixture
{
protected:
    void registerWindows() override
    {
        registerSqlWindows();
        registerCmdWindows();
    }

    template<class Window>
    Window *open(const char *action)
    {
        main->actions().action(QString::fromLatin1(action))->trigger();
        TaskWindow *active = main->activeTaskWindow();
        auto *window = active ? qobject_cast<Window *>(active->taskWidget()) : nullptr;
        EXPECT_NE(window, nullptr) << action;
        return window;
    }

    template<class Window>
    QList<Window *> windowsOf() const
    {
        QList<Window *> found;
        for (TaskWindow *task : main->taskWindows())
            if (auto *window = qobject_cast<Window *>(task->taskWidget()))
                found << window;
        return found;
    }

    void closeAll()
    {
        for (TaskWindow *window : main->taskWindows()) {
            window->RemoveCloseCheck();
            const QPointer<QObject> guard(window->taskWidget());
            qobject_cast<QMdiSubWindow *>(window->taskWidget()->parentWidget())->close();
            ASSERT_TRUE(GuiTest::waitForDeletion(guard));
        }
    }
};

// An explain-plan window is a script window like the others: it is offered by "Change Window to",
// and a session saved at close brings it back with both panes; a command window comes back with
// its Editor page's text (never the console's) under its own caption.
TEST_F(WindowRestoreTest, SavedSessionBringsBackExplainPlanAndCommandWindows)
{
    QStringList kinds;
    for (const ScriptWindowKind &kind : ScriptWindowKinds())
        kinds << kind.caption;
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("SQL Window"), QStringLiteral("Command Window"),
                                  QStringLiteral("Explain Plan Window")}));

    TFrmCommandWindow *command = open<TFrmCommandWindow>("NewCommandWindowAction");
    ASSERT_TRUE(command);
    command->editor().setText(QStringLiteral("select 1 from dual;"));
    command->pages().setCurrentIndex(0); // the console is showing
    TFrmExplainPlanWindow *explain = open<TFrmExplainPlanWindow>("NewExplainPlanWindowAction");
    ASSERT_TRUE(explain);
    explain->SetPanelCaption(QStringLiteral("plans"), false);
    explain->editor().setText(QStringLiteral("select * from t"));
    explain->setRightPaneShown(true);
    explain->editor2().setText(QStringLiteral("select n from t"));

    ProgramSessionRestore restore(GetProgramSettingsDir());
    restore.SaveBackupWindowsForRestore(true);
    closeAll();
    restore.CheckRestoreWindows();

    const QList<TFrmCommandWindow *> commands = windowsOf<TFrmCommandWindow>();
    const QList<TFrmExplainPlanWindow *> explains = windowsOf<TFrmExplainPlanWindow>();
    ASSERT_EQ(commands.size(), 1);
    ASSERT_EQ(explains.size(), 1);
    EXPECT_EQ(commands.first()->editor().text(), QStringLiteral("select 1 from dual;"));
    EXPECT_EQ(commands.first()->pages().currentIndex(), 1);
    EXPECT_TRUE(commands.first()->windowTitle().endsWith(QStringLiteral("Command Window")))
        << commands.first()->windowTitle().toStdString();
    EXPECT_TRUE(explains.first()->windowTitle().endsWith(QStringLiteral("Explain Plan Window - plans")))
        << explains.first()->windowTitle().toStdString();
    EXPECT_EQ(explains.first()->editor().text(), QStringLiteral("select * from t"));
    EXPECT_TRUE(explains.first()->rightPaneShown());
    EXPECT_EQ(explains.first()->editor2().text(), QStringLiteral("select n from t"));

    // Closing records the same texts in the recently closed list, and the File menu reopens them.
    Preferences().setBoolean(QStringLiteral("CBSaveWindowScript"), true);
    restore.SaveScriptOnCloseWindow(*commands.first());
    closeAll();
    QMenu recentlyClosed;
    restore.LoadRecentlyClosedWindowsList(recentlyClosed);
    ASSERT_FALSE(recentlyClosed.actions().isEmpty());
    recentlyClosed.actions().first()->trigger();
    const QList<TFrmCommandWindow *> reopened = windowsOf<TFrmCommandWindow>();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first()->editor().text(), QStringLiteral("select 1 from dual;"));
}

} // namespace
