#include "shell/mainwindow/TFrmMain.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/files/SettingsDir.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/services/HotKeyServices.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/DbaToolServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/ProgramUnitServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/app/ProgramVersion.h"
#include "shell/app/TesmoraApplication.h"
#include "shell/connections/TFrmConnList.h"
#include "shell/files/TFrmFiles.h"
#include "shell/mainwindow/ClosePolicy.h"
#include "shell/mainwindow/MacroCommands.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/MainPreferenceTargets.h"
#include "shell/mainwindow/MainToolbar.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/OpenTransactions.h"
#include "shell/mainwindow/SessionKeepAlive.h"
#include "shell/mainwindow/StatusBarNotices.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/windowlist/TFrmWindowList.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <QToolBar>

TFrmMain *FrmMain = nullptr;

namespace {

constexpr int kStartupDelayMs = 300;

const QString kMainWindowSection = QStringLiteral("MainWindow");
const QString kObjectsWindowSection = QStringLiteral("ObjectsWindow");

TaskWindow *taskWindowOf(QMdiSubWindow *subWindow)
{
    return subWindow ? dynamic_cast<TaskWindow *>(subWindow->widget()) : nullptr;
}

QMdiSubWindow *subWindowOf(TaskWindow &window)
{
    for (QWidget *widget = window.taskWidget(); widget; widget = widget->parentWidget()) {
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(widget))
            return subWindow;
    }
    return nullptr;
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_actions(new MainActions(this))
    , m_mdiArea(new QMdiArea(this))
    , m_docks(*this)
    , m_keepAlive(new SessionKeepAlive(this))
    , TimerStartup(new QTimer(this))
    , TimerBackup(new QTimer(this))
    , TimerReconnect(new QTimer(this))
{
    FrmMain = this;
    InitProgramVersion();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(TesmoraApplication::applicationTitle);
    setCentralWidget(m_mdiArea);
    setAcceptDrops(true);
    fitToScreen();

    for (QAction *action : m_actions->all())
        addAction(action); // shortcuts work wherever the focus is
    createMenus();
    createToolBar();
    bindOwnCommands();
    new MacroCommands(
        *m_actions, [] { return DM_Pref ? DM_Pref->ecMacroRecorder1 : nullptr; },
        [this] { return GetGlobActiveSynMemo(); }, *this);
    InitHotKeys();

    TimerStartup->setSingleShot(true);
    TimerStartup->setInterval(kStartupDelayMs);
    connect(TimerStartup, &QTimer::timeout, this, &TFrmMain::TimerStartupTimer);
    TimerBackup->setObjectName(QStringLiteral("TimerBackup"));
    connect(TimerBackup, &QTimer::timeout, this, &TFrmMain::TimerBackupTimer);
    connect(TimerReconnect, &QTimer::timeout, this, &TFrmMain::TimerReconnectTimer);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TFrmMain::onSubWindowActivated);
    connect(&SessionRuns::instance(), &SessionRuns::runStarted, this, &TFrmMain::sessionRunChanged);
    SessionRuns::instance().onRunEnded(this, [this](const OracleSession *session) { sessionRunChanged(session); });
    SessionRuns::instance().onRunEnded(this, [this](const OracleSession *) { closeWhenRunsEnded(); });
    UpdateMainActionsState(nullptr);
    ChildStateChanged(nullptr);
    updateConnectionActions();
    PreferenceTargetsSlot::install(std::make_unique<MainPreferenceTargets>(*this));
    BookkeepingNoticeSlot::install(std::make_unique<StatusBarNotices>(*statusBar()));
}

TFrmMain::~TFrmMain()
{
    if (ProgramUnits::installed())
        ProgramUnits::get().FreeTestWindowsData();
    PreferenceTargetsSlot::install(nullptr);
    BookkeepingNoticeSlot::install(nullptr);
    FrmMain = nullptr;
}

QString TFrmMain::defaultLayoutFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("DefaultLayout.ini");
}

QString TFrmMain::layoutSetupFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("LayoutSetup.ini");
}

QDockWidget *TFrmMain::placeToolWindow(ToolWindow tool, QWidget *content)
{
    static const QString viewActions[kToolWindowCount] = {
        QStringLiteral("ViewObjectsAction"), QStringLiteral("ViewWindowListAction"),
        QStringLiteral("ViewFilesAction"), QStringLiteral("actSQLStatementsHistory"),
        QStringLiteral("ViewConnectionsAction")};
    const QString &viewName = viewActions[static_cast<int>(tool)];
    QDockWidget *dock = m_docks.place(tool, content, m_actions->action(viewName));
    // The dock follows the check item itself; the handler only makes the item available.
    m_actions->setHandler(viewName, [] {});
    return dock;
}

// Four fifths of the screen's free area, centred: room for a program window's code beside its
// navigator on any screen.
void TFrmMain::fitToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1024, 720);
        return;
    }
    const QRect free = screen->availableGeometry();
    resize(free.width() * 4 / 5, free.height() * 4 / 5);
    move(free.center() - rect().center());
}

void TFrmMain::LoadUISetup()
{
    // The main window is created before the settings tables: it binds the loaded hot keys now and
    // follows the table from here on.
    if (DM_Pref)
        connect(DM_Pref, &TDM_Pref::hotKeysChanged, this, &TFrmMain::InitHotKeys, Qt::UniqueConnection);
    InitHotKeys();
    if (FrmPreferences)
        connect(FrmPreferences, &TFrmPreferences::checkOnlineUpdatesRequested, this,
                [] { UpdateCheck::get().CheckOnlineUpdates(); });
    if (FrmWindowList) {
        placeToolWindow(ToolWindow::WindowList, FrmWindowList);
        FrmWindowList->setMdiArea(m_mdiArea);
        FrmWindowList->setMainCommands(m_newMenu, m_actions->action(QStringLiteral("MinimizeAllAction")),
                                       m_actions->action(QStringLiteral("CloseAllAction")));
    }
    if (FrmConnList)
        placeToolWindow(ToolWindow::Connections, FrmConnList);
    if (FrmFiles)
        placeToolWindow(ToolWindow::Files, FrmFiles);
    m_docks.restore(defaultLayoutFileName());
    readLayoutSetup();
    LoadPreferences();
    MainPreferenceTargets(*this).LoadSynAnalyzerPreferences();
    CmdLineParams.ExecuteParams(*this);
}

void TFrmMain::readLayoutSetup()
{
    ObjectBrowserPanelServices &browser = ObjectBrowserPanel::get();
    browser.selectFirstUserWhenNone();
    const IniFile setup = IniFile::load(layoutSetupFileName());
    browser.setSearchText(setup.value(kObjectsWindowSection, QStringLiteral("ESearch")));
}

void TFrmMain::LoadPreferences()
{
    const SettingsStore &settings = Preferences();
    TimerBackup->setInterval(settings.integer(QStringLiteral("SEBackupTimeInterval")) * 60'000);
    TimerReconnect->setInterval(settings.integer(QStringLiteral("SEPingSessionEvery")) * 1'000);
    if (settings.boolean(QStringLiteral("CBBackupSaveOnTimeInterval")) && !FCloseProg)
        TimerBackup->start();
    else
        TimerBackup->stop();
    if (settings.boolean(QStringLiteral("CBPingSessionEvery")))
        TimerReconnect->start();
    else
        TimerReconnect->stop();
    // Auto-replace and parameter hints of every editor, attached now or later.
    if (DM_Pref)
        DM_Pref->LoadEditorPlugInPreferences(settings);
}

void TFrmMain::InitHotKeys()
{
    m_actions->InitHotKeys(HotKeys::get().hotKeys());
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    Connections::get().SetMainCaption();
    try {
        m_recentFiles.LoadReOpenFiles();
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
    if (DbaTools::installed())
        DbaTools::get().UpdateDBAMenu(*m_dbaMenu, [](int scriptId) { DbaTools::get().OpenDBAScript(scriptId); });
    UpdateMainActionsState(activeTaskWindow());
    QApplication::processEvents();
    TimerStartup->start();
    // The start window opens once the main window is on the screen, which it would otherwise keep off.
    if (m_arguments.value(0).trimmed().isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            openStartWindow();
            UpdateMainActionsState(activeTaskWindow());
        });
    }
}

void TFrmMain::openStartWindow()
{
    static const QString startActions[] = {QString(), QStringLiteral("NewSQLWindowAction"),
                                           QStringLiteral("NewCommandWindowAction"),
                                           QStringLiteral("NewTestWindowAction"),
                                           QStringLiteral("NewExplainPlanWindowAction")};
    const int item = Preferences().integer(QStringLiteral("CBStartWindow"));
    if (SessionRestore::get().RestoresSavedSession())
        return;
    if (item <= 0 || item >= static_cast<int>(std::size(startActions)))
        return;
    QAction *action = m_actions->action(startActions[item]);
    if (action->isEnabled())
        action->trigger();
}

void TFrmMain::TimerStartupTimer()
{
    TimerStartup->stop();
    update();
    if (CmdLineParams.FullScreen && !m_fullScreen.isOn())
        m_actions->action(QStringLiteral("FullScreenAction"))->trigger();
    warnWhenSettingsFolderIsReadOnly();
    SessionRestore::get().CheckRestoreWindows();

    const auto mainConnected = [] {
        OracleSession *main = MainSessions::get().OraSessionMain();
        return main && main->isConnected();
    };
    const bool noLogon = CmdLineParams.LogonSuppressed(*this);
    if (!mainConnected() && !noLogon && CmdLineParams.ShowConnectionList
        && Preferences().boolean(QStringLiteral("CBShowTheConnectionWindowAtTheStartOfTheApplication")))
        Connections::get().ShowConnectionManager();
    if (!mainConnected() && !noLogon && !CmdLineParams.ShowConnectionList)
        Connections::get().ShowOldConnDialog();
    CmdLineParams.ExecuteParams2(*this);
    UpdateCheck::get().CheckForUpdates();
    Q_EMIT startupFinished();
}

void TFrmMain::warnWhenSettingsFolderIsReadOnly()
{
    const QString folder = GetProgramSettingsDir();
    if (!FolderTakesFiles(folder))
        ShowWarningMsg(QStringLiteral("The settings folder %1 cannot be written: changes to settings, connections and the "
                                      "session will not be kept.")
                           .arg(QDir::toNativeSeparators(folder)));
}

void TFrmMain::TimerBackupTimer()
{
    SessionRestore::get().SaveBackupWindowsForRestore(false);
    Q_EMIT periodicBackupDue();
}

void TFrmMain::TimerReconnectTimer()
{
    OracleSession *main = MainSessions::get().OraSessionMain();
    if (!main || !main->isConnected())
        return;
    // A session shared by several windows (the dual session) is pinged once per window using it.
    QList<OracleSession *> sessions{main};
    for (TaskWindow *window : taskWindows()) {
        OracleSession *session = window->windowSession();
        if (session && session != main && session->isConnected())
            sessions.append(session);
    }
    m_keepAlive->pingAll(sessions);
}

QList<TaskWindow *> TFrmMain::taskWindows() const
{
    QList<TaskWindow *> windows;
    for (QMdiSubWindow *subWindow : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (TaskWindow *window = taskWindowOf(subWindow))
            windows.append(window);
    }
    return windows;
}

TaskWindow *TFrmMain::activeTaskWindow() const
{
    return taskWindowOf(m_mdiArea->activeSubWindow());
}

QList<OracleSession *> TFrmMain::windowSessions() const
{
    const OracleSession *main = MainSessions::get().OraSessionMain();
    QList<OracleSession *> sessions;
    for (TaskWindow *window : taskWindows()) {
        OracleSession *session = window->windowSession();
        if (session && session != main && !sessions.contains(session))
            sessions.append(session);
    }
    return sessions;
}

bool TFrmMain::anyWindowExecuting() const
{
    const QList<TaskWindow *> windows = taskWindows();
    return std::any_of(windows.begin(), windows.end(), [](const TaskWindow *window) { return window->CanBreak(); });
}

bool TFrmMain::settleOpenTransactions()
{
    QList<OracleSession *> sessions;
    const auto add = [&sessions](OracleSession *session) {
        if (session && !sessions.contains(session))
            sessions.append(session);
    };
    const QList<TaskWindow *> windows = taskWindows();
    for (TaskWindow *window : windows)
        add(window->windowSession());
    MainSessionServices &shared = MainSessions::get();
    for (OracleSession *session : {shared.OraSessionMain(), shared.OraSessionMainDop(), shared.OraSessionDual()})
        add(session);
    for (OracleSession *session : std::as_const(sessions)) {
        if (!SettleOpenTransaction(*session, whoseTransaction(*session)))
            return false;
        for (TaskWindow *window : windows) {
            if (window->windowSession() == session)
                window->SetCanCommitRollback(false);
        }
    }
    return true;
}

QString TFrmMain::whoseTransaction(const OracleSession &session) const
{
    QStringList whose = TransactionOwners::instance().captions(session);
    if (whose.isEmpty()) {
        for (TaskWindow *window : taskWindows()) {
            if (window->windowSession() == &session && window->CanCommitRollback())
                whose << window->taskWidget()->windowTitle();
        }
    }
    if (whose.isEmpty()) {
        const ConnectParams &logon = session.connectParams();
        whose << QStringLiteral("the session ") + logon.userName + QLatin1Char('@') + logon.server;
    }
    return whose.join(QStringLiteral(", "));
}

bool TFrmMain::windowRunsEnding() const
{
    const QList<TaskWindow *> windows = taskWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](TaskWindow *window) {
        return !window->HasOwnCloseCheck()
            && (window->CanBreak() || SessionRuns::instance().isRunning(window->windowSession()));
    });
}

void TFrmMain::closeWhenRunsEnded()
{
    if (!m_closeAfterRuns || windowRunsEnding())
        return;
    m_closeAfterRuns = false;
    QTimer::singleShot(0, this, [this] {
        m_closeResumed = true;
        close();
    });
}

void TFrmMain::showConnection(const QString &caption)
{
    setWindowTitle(caption);
    updateConnectionActions();
}

void TFrmMain::updateConnectionActions()
{
    const OracleSession *main = MainSessions::get().OraSessionMain();
    const bool connected = main && main->isConnected();
    m_actions->enable(QStringLiteral("LogOffSessionAction"), connected);
    m_actions->enable(QStringLiteral("ChangePasswordAction"), connected);
}

QsciScintilla *TFrmMain::GetGlobActiveSynMemo() const
{
    TaskWindow *window = activeTaskWindow();
    return window && window->IsScriptWindow() ? window->GetActiveSynMemo() : nullptr;
}

void TFrmMain::bringForward(TaskWindow &window)
{
    if (QMdiSubWindow *subWindow = subWindowOf(window)) {
        if (subWindow->isMinimized())
            subWindow->showNormal();
        m_mdiArea->setActiveSubWindow(subWindow);
    }
}

void TFrmMain::UpdateMainActionsState(TaskWindow *window)
{
    const SettingsStore &settings = Preferences();
    m_recentlyClosedMenu->menuAction()->setVisible(settings.boolean(QStringLiteral("CBSaveWindowScript")));
    const bool script = window && window->IsScriptWindow();
    m_actions->enable(QStringLiteral("SaveAction"), script && window->NeedSave());
    m_actions->enable(QStringLiteral("SaveAsAction"), script);
    m_actions->enable(QStringLiteral("SaveAllAction"), script);
    m_actions->enable(QStringLiteral("CloseAction"), window != nullptr);
    m_actions->enable(QStringLiteral("CloseAllAction"), !m_mdiArea->subWindowList().isEmpty());
    OracleSession *session = window ? window->windowSession() : nullptr;
    enableCommitRollback(window, window && ((session && session->inTransaction()) || window->CanCommitRollback()));
    m_actions->enable(QStringLiteral("NewEmailAction"), GetGlobActiveSynMemo() != nullptr);
}

void TFrmMain::ChildStateChanged(TaskWindow *window)
{
    closeWhenRunsEnded();
    if (window && window != activeTaskWindow())
        return;
    const bool any = window != nullptr;
    m_actions->enable(QStringLiteral("actExecute"), any && window->CanExecute());
    m_actions->enable(QStringLiteral("actExecuteNonStop"), any && window->CanExecuteNonStopCurSQL());
    m_actions->enable(QStringLiteral("actExecuteCurrentSQL"), any && window->CanExecuteNonStopCurSQL());
    m_actions->enable(QStringLiteral("actBreak"), any && window->CanBreak());
    enableCommitRollback(window, any && window->CanCommitRollback());
    const bool script = any && window->IsScriptWindow();
    m_actions->enable(QStringLiteral("SaveAction"), script && window->NeedSave());
    m_actions->enable(QStringLiteral("SelectionCommentAction"), script && window->CanAddDelComments());
    m_actions->enable(QStringLiteral("SelectionUnCommentAction"), script && window->CanAddDelComments());
}

void TFrmMain::enableCommitRollback(TaskWindow *window, bool transaction)
{
    // While a run holds the session a commit would wait for it, or land in the middle of its work.
    const OracleSession *session = window ? window->windowSession() : nullptr;
    const bool enabled = transaction && !(session && SessionRuns::instance().isRunning(session));
    m_actions->enable(QStringLiteral("actCommit"), enabled);
    m_actions->enable(QStringLiteral("actRollback"), enabled);
}

void TFrmMain::sessionRunChanged(const OracleSession *session)
{
    TaskWindow *window = activeTaskWindow();
    if (window && window->windowSession() == session)
        UpdateMainActionsState(window);
}

void TFrmMain::onSubWindowActivated()
{
    TaskWindow *window = activeTaskWindow();
    UpdateMainActionsState(window);
    ChildStateChanged(window);
}

void TFrmMain::CloseAll()
{
    const QList<QMdiSubWindow *> subWindows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *subWindow : subWindows) {
        m_mdiArea->setActiveSubWindow(subWindow);
        QApplication::processEvents();
        // A window that declines keeps itself and the ones after it open.
        if (!subWindow->close())
            return;
        QApplication::processEvents();
    }
}

void TFrmMain::SaveLayout()
{
    IniFile setup = IniFile::load(layoutSetupFileName());
    setup.setValue(kMainWindowSection, QStringLiteral("WindowStateMaximized"),
                   isMaximized() ? QStringLiteral("True") : QStringLiteral("False"));
    if (m_docks.dock(ToolWindow::Objects))
        setup.setValue(kObjectsWindowSection, QStringLiteral("ESearch"), ObjectBrowserPanel::get().searchText());
    setup.save(layoutSetupFileName());
    m_docks.save(defaultLayoutFileName());
}

void TFrmMain::CloseMainWindow()
{
    FCloseProg = false;
    const ClosePolicy policy(closePolicyFromPreferences(Preferences()),
                             Preferences().boolean(QStringLiteral("CBSaveWindowScript")),
                             {.askDecision = [this] { return TFrmCloseApplicationDialog(this).exec(); },
                              .bringForward = [this](TaskWindow &window) { bringForward(window); },
                              .saveScriptOnCloseWindow =
                                  [](TaskWindow &window) { SessionRestore::get().SaveScriptOnCloseWindow(window); }});
    const CloseDecision decision = policy.decide(taskWindows());
    FCloseProg = true;
    // No periodic backup may bring the restore file back while the windows close.
    TimerBackup->stop();
    m_keepRestoreFile = decision.keepRestoreFile;
    if (decision.writeBackupForClose)
        SessionRestore::get().SaveBackupWindowsForRestore(true);
}

void TFrmMain::deleteRestoreFile()
{
    QFile::remove(SessionRestore::get().GetRestoreFileName()); // a failure is of no consequence
}

void TFrmMain::closeSessionsOnExit()
{
    MainSessionServices &sessions = MainSessions::get();
    sessions.DetachMainConnectionLostHandler();
    OracleSession *main = sessions.OraSessionMain();
    if (!main || !main->isConnected())
        return;
    try {
        main->ping();
    } catch (...) {
        return; // a dead connection is left alone
    }
    for (OracleSession *session : {main, sessions.OraSessionMainDop(), sessions.OraSessionDual()}) {
        if (session)
            session->disconnect();
    }
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Exit, Alt+F4 and the window manager's close all come here.
    event->ignore();
    // The program's own files written from here on (the closed windows' texts, layouts) that fail are
    // said in one box once the program has closed.
    BookkeepingFiles::beginExit();
    // A close that does not end the program (cancelled, declined by a window, or failed) gives the
    // windows left their own close questions back and restarts the periodic backup.
    const auto stayOpen = [this] {
        BookkeepingFiles::cancelExit();
        FCloseProg = false;
        m_closeAfterRuns = false;
        for (TaskWindow *window : taskWindows())
            window->RestoreCloseCheck();
        LoadPreferences();
    };
    if (!std::exchange(m_closeResumed, false)) {
        try {
            CloseMainWindow();
        } catch (const SilentAbort &) {
            stayOpen();
            return;
        } catch (...) {
            stayOpen();
            throw;
        }
    }
    // A run the policy broke still holds its session: its window's transaction is asked about once
    // the run has ended, without waiting for it here.
    if (windowRunsEnding()) {
        m_closeAfterRuns = true;
        BookkeepingFiles::cancelExit();
        return;
    }
    // The task windows close one by one; those whose checks the policy kept ask their own questions,
    // each asks about its open transaction, and the first that declines keeps the program open with
    // its sessions and restore file.
    CloseAll();
    if (!m_mdiArea->subWindowList().isEmpty() || !settleOpenTransactions()) {
        stayOpen();
        return;
    }
    if (!m_keepRestoreFile)
        deleteRestoreFile();
    closeSessionsOnExit();
    event->accept();
}

void TFrmMain::setSessionMode(int mode)
{
    static const QString buttons[] = {QStringLiteral("RBSingleSession"), QStringLiteral("RBDualSession"),
                                      QStringLiteral("RBMultiSession")};
    if (mode >= 1 && mode <= 3)
        Preferences().setBoolean(buttons[mode - 1], true);
}

void TFrmMain::setOracleHome(const QString &oracleHome)
{
    Preferences().setText(QStringLiteral("CBOracleHome"), oracleHome);
}

void TFrmMain::connectWithString(const QString &connectString)
{
    Connections::get().ConnectWithString(connectString);
}

bool TFrmMain::canOpenFiles() const
{
    return bool(m_openFileHandler);
}

bool TFrmMain::canRunCommandFiles() const
{
    return CmdWindows::installed();
}

void TFrmMain::openFile(const QString &fileName)
{
    if (m_openFileHandler)
        m_openFileHandler(fileName);
}

void TFrmMain::showInvalidObjects()
{
    m_actions->action(QStringLiteral("CompileInvalidObjectsAction"))->trigger();
}

void TFrmMain::showSessions()
{
    m_actions->action(QStringLiteral("SessionsAction"))->trigger();
}
