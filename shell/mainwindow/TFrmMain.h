#pragma once

#include "shell/commandline/CommandLine.h"
#include "shell/mainwindow/DockLayout.h"
#include "shell/mainwindow/FullScreenMode.h"
#include "shell/mainwindow/RecentFiles.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

class MainActions;
class MainToolbar;
class OracleSession;
class QDragEnterEvent;
class QDropEvent;
class QMdiArea;
class QMenu;
class QTimer;
class QsciScintilla;
class SessionKeepAlive;
class TFrmNotification;
class TaskWindow;

// The main MDI window: menus, toolbar, the tool-window docks, the timers and the close policy.
//
// Other parts plug in here: a tool window through placeToolWindow(), a command through
// actions().setHandler() (commands without a handler stay disabled), and the services of
// MainWindowServices.h. Task windows implement TaskWindow and report state changes through
// ChildStateChanged().
class TFrmMain : public QMainWindow, public CommandLineHost
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    MainActions &actions() const { return *m_actions; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Search texts shared by the Find Database Objects windows, newest first.
    QStringList &findStringList() { return FFindStringList; }

    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *reopenMenu() const { return m_reopenMenu; }
    QMenu *recentlyClosedMenu() const { return m_recentlyClosedMenu; }
    QMenu *fileEncodingMenu() const { return m_fileEncodingMenu; }
    QMenu *fileFormatMenu() const { return m_fileFormatMenu; }
    QMenu *sessionMenu() const { return m_sessionMenu; }
    QMenu *dbaMenu() const { return m_dbaMenu; }
    QMenu *newMenu() const { return m_newMenu; }
    MainToolbar *mainToolBar() const { return m_toolBar; }

    QDockWidget *placeToolWindow(ToolWindow tool, QWidget *content);
    QDockWidget *toolWindowDock(ToolWindow tool) const { return m_docks.dock(tool); }

    // Opens a file in its task window (the command line's openfile=, dropped files).
    void setOpenFileHandler(std::function<void(const QString &)> handler) { m_openFileHandler = std::move(handler); }

    // Puts a file at the top of the recent files (after it was opened or saved under a name). A list
    // that cannot be written is said in the status bar: the open or save it follows stands.
    void AddReOpenFile(const QString &fileName);
    const RecentFiles &recentFiles() const { return m_recentFiles; }

    // The command-line arguments; the start window opens only when the first is missing or blank.
    void setCommandLineArguments(const QStringList &arguments) { m_arguments = arguments; }

    // Restores the layout, reads the preferences, then applies the early command-line stage.
    void LoadUISetup();
    // The timers from the preferences; again whenever the preferences are applied.
    void LoadPreferences();
    // Binds the shortcuts from the hot-key table.
    void InitHotKeys();

    // The task windows in window order, and the active one (null when none).
    QList<TaskWindow *> taskWindows() const;
    TaskWindow *activeTaskWindow() const;
    // Activates the task window, restoring it when minimised.
    void bringForward(TaskWindow &window);
    // The sessions of the task windows in window order, each once (a shared dual session too); the
    // main session, which windows use in single-session mode, is left out.
    QList<OracleSession *> windowSessions() const;
    // Whether a task window is running something (its Break is enabled).
    bool anyWindowExecuting() const;
    // Ends the open transaction of every session, the task windows' and the shared ones, as the
    // preference "Logoff with open transaction" says, naming the windows whose work each holds;
    // false when one stays open (cancelled, busy with a run, or failed).
    bool settleOpenTransactions();
    // Shows the connection in the caption; the commands that need a connection follow it.
    void showConnection(const QString &caption);
    // The active task window's editor when it is a script window.
    QsciScintilla *GetGlobActiveSynMemo() const;

    // Recomputes the actions the main window owns for the (active) task window, or for none.
    void UpdateMainActionsState(TaskWindow *window);
    // A task window's execution state changed; the actions follow it when it is the active one.
    void ChildStateChanged(TaskWindow *window);

    // Closes the task windows in order; stops at the first that declines.
    void CloseAll();
    // Writes "LayoutSetup.ini" and "DefaultLayout.ini".
    void SaveLayout();
    // Called by the SQL window when a run ends.
    void NotificationQueryExecutionFinish();
    // Copies the visible entries of the New menu into an empty menu.
    void CopyNEWMenuItems(QMenu &target) const;

    // The close policy; raises SilentAbort when the closing is cancelled.
    void CloseMainWindow();
    bool closeProgram() const { return FCloseProg; }

    static QString defaultLayoutFileName();
    static QString layoutSetupFileName();

    // CommandLineHost
    void setSessionMode(int mode) override;
    void setOracleHome(const QString &oracleHome) override;
    void connectWithString(const QString &connectString) override;
    void openFile(const QString &fileName) override;
    bool canOpenFiles() const override;
    bool canRunCommandFiles() const override;
    void showInvalidObjects() override;
    void showSessions() override;

Q_SIGNALS:
    // The deferred start stage has run.
    void startupFinished();
    // The backup timer ticked (after the session backup): files kept on it are written now.
    void periodicBackupDue();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void fitToScreen();
    void createMenus();
    void createToolBar();
    void bindOwnCommands();
    void bindEditorCommands();
    void bindServiceCommands();
    void bindWindowCommands();
    void updateEditMenu();
    void updateWindowMenu();
    void updateConnectionActions();
    void fillReopenMenu(QMenu &menu);
    void openRecentFile(const QString &fileName);
    void onSubWindowActivated();
    void forwardToActive(void (TaskWindow::*command)());
    void commitOrRollback(bool commit);
    // Commit and Rollback are on while the window's session has work to end and no run holds it.
    void enableCommitRollback(TaskWindow *window, bool transaction);
    void sessionRunChanged(const OracleSession *session);
    void runOnEditor(const std::function<void(QsciScintilla &)> &command) const;
    void readLayoutSetup();
    void openStartWindow();
    void FormShow();
    void TimerStartupTimer();
    // Said once at start: nothing the user changes can be kept.
    void warnWhenSettingsFolderIsReadOnly();
    void TimerBackupTimer();
    void TimerReconnectTimer();
    void closeSessionsOnExit();
    QString whoseTransaction(const OracleSession &session) const;
    // Whether a run the close policy broke is still ending (its window's checks are off meanwhile).
    bool windowRunsEnding() const;
    // A close that waits for broken runs to end goes on when the last of them has ended.
    void closeWhenRunsEnded();
    void deleteRestoreFile();

    bool FCloseProg = false;
    bool m_keepRestoreFile = false; // the close policy's choice, acted on once every window closed
    bool m_closeAfterRuns = false;  // the policy has decided; the close waits for broken runs to end
    bool m_closeResumed = false;    // the close goes on after them, without asking the policy again
    bool m_shownOnce = false;
    QStringList m_arguments;
    std::function<void(const QString &)> m_openFileHandler;
    MainActions *m_actions;
    QMdiArea *m_mdiArea;
    DockLayout m_docks;
    FullScreenMode m_fullScreen;
    SessionKeepAlive *m_keepAlive;
    QTimer *TimerStartup;
    QTimer *TimerBackup;
    QTimer *TimerReconnect;
    MainToolbar *m_toolBar = nullptr;
    RecentFiles m_recentFiles;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_reopenMenu = nullptr;
    QMenu *m_recentlyClosedMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_fileEncodingMenu = nullptr;
    QMenu *m_fileFormatMenu = nullptr;
    QMenu *m_sessionMenu = nullptr;
    QMenu *m_dbaMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    TFrmNotification *m_notification = nullptr;
    QStringList FFindStringList;
};

extern TFrmMain *FrmMain;
