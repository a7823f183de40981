#include "shell/mdichild/TFrmMDIChild.h"
#include "shell/mdichild/StatusPanel.h"

#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionGuard.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/ErrorText.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mainwindow/OpenTransactions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/SessionBusy.h"
#include "shell/mdichild/WindowCaptions.h"
#include "shell/mdichild/WindowSessionHooks.h"
#include "shell/windowlist/TColorfulPanelWj.h"

#include <utility>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kClockIntervalMs = 1000;
const QString kConnectionError = QStringLiteral("Oracle connection error:\r\n");

OracleSession &mainSession()
{
    return DM->OraSessionMain;
}

// Keeps a closed window's own session until its logon on a worker has ended, then frees it on the
// GUI thread, its logoff made on a worker (the Demo's logoff may wait for another session's run).
class SessionKeeper : public QObject
{
public:
    SessionKeeper(const QFuture<QString> &logon, std::shared_ptr<OracleSession> session)
        : QObject(qApp)
        , m_session(std::move(session))
    {
        setObjectName(QStringLiteral("SessionKeeper"));
        connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
            m_session->disconnectAside();
            deleteLater();
        });
        m_watcher.setFuture(logon);
    }

private:
    std::shared_ptr<OracleSession> m_session;
    QFutureWatcher<QString> m_watcher;
};

// Holds a closing window's own session as its last child, so that the children deleted before it
// (QObject deletes them in the order they came) still find the session alive.
class SessionKeptForChildren : public QObject
{
public:
    SessionKeptForChildren(std::shared_ptr<OracleSession> session, QObject *window)
        : QObject(window)
        , m_session(std::move(session))
    {
    }

private:
    std::shared_ptr<OracleSession> m_session;
};

} // namespace

TSessionMode SessionModeFromPreferences()
{
    const SettingsStore &settings = Preferences();
    if (settings.boolean(QStringLiteral("RBMultiSession")))
        return TSessionMode::Multi;
    if (settings.boolean(QStringLiteral("RBDualSession")))
        return TSessionMode::Dual;
    if (settings.boolean(QStringLiteral("RBSingleSession")))
        return TSessionMode::Single;
    throw Error(QStringLiteral("GetSessionLincWithConnectionsModeParam return nil"));
}

TFrmMDIChild::TFrmMDIChild(const QString &caption, TCreateFormTypeConnect connectOnCreate, bool owned,
                           TWindowSession session)
    : m_owned(owned)
    , m_connectOnCreate(connectOnCreate)
    , m_sessionMode(session == TWindowSession::Main  ? TSessionMode::Single
                    : session == TWindowSession::Own ? TSessionMode::Multi
                                                     : SessionModeFromPreferences())
    , m_ownSession(m_sessionMode == TSessionMode::Multi ? std::make_shared<OracleSession>() : nullptr)
    , OraSession1(GetSessionLincWithConnectionsModeParam())
    , OraQuery1(OraSession1, this)
    , OraQueryAsync(&mainSession(), this)
    , m_listed(new ListedWindowState(this))
    , m_completion(CodeAssist::get().createCompletionDropDown(*this))
    , TimerSQLExecute(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmMDIChild"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    OraQueryAsync.setFetchRows(70);
    OraQueryAsync.setFetchAll(true);
    TimerSQLExecute->setInterval(kClockIntervalMs);
    connect(TimerSQLExecute, &QTimer::timeout, this, &TFrmMDIChild::TimerSQLExecuteTimer);

    m_windowCaption = caption;
    SetPanelCaption(caption, false);
    SetConnectionsModeParams();
}

TFrmMDIChild::~TFrmMDIChild()
{
    // The child forms (result grids, a Data tab) close their queries on the own session when
    // QWidget's destructor deletes them, after this window's members: the last child keeps it till then.
    if (m_ownSession)
        new SessionKeptForChildren(m_ownSession, this);
    // The own session dies after this body; its logoff must not reach the half-destroyed window.
    QObject::disconnect(OraSession1, nullptr, this, nullptr);
    // A logon still running on a worker keeps the own session alive until it ends; nothing of this
    // window may run after it, not even the after-connect script.
    if (!FSessionConnected && m_ownSession) {
        QObject::disconnect(m_ownSession.get(), nullptr, nullptr, nullptr);
        new SessionKeeper(m_logon, m_ownSession);
    } else if (m_ownSession) {
        m_ownSession->disconnectAside(); // a window closed without its close check logs off on a worker too
    }
}

OracleSession *TFrmMDIChild::GetSessionLincWithConnectionsModeParam()
{
    switch (m_sessionMode) {
    case TSessionMode::Multi:
        return m_ownSession.get();
    case TSessionMode::Dual:
        return &DM->OraSessionDual;
    case TSessionMode::Single:
        break;
    }
    return &mainSession();
}

void TFrmMDIChild::SetConnectionsModeParams()
{
    FSessionConnected = true;
    m_connectString = QStringLiteral("Not logged on");
    OracleSession &session = *OraSession1;
    const OracleSession &main = mainSession();
    watchWindowSession(session);
    WindowSessionHooks *hooks = &session == &main ? nullptr : &WindowSessionHooks::of(session);

    if (session.isConnected()) {
        // The main or the dual session, connected by an earlier window or logon.
        InitSID(session);
        return;
    }
    if (!main.isConnected() || ConnectOnCreateForm() == cftNone || !hooks)
        return;
    m_connectString = main.connectParams().userName + QLatin1Char('@') + main.connectParams().server;
    // Another window's logon of the shared dual session is joined, never run twice.
    if (ConnectOnCreateForm() == cftInSecondThread || hooks->isConnecting())
        RunSecondThreadSessionConnect(*hooks);
    else
        connectImmediately();
}

void TFrmMDIChild::watchWindowSession(OracleSession &session)
{
    if (&session == &mainSession()) {
        connect(&session, &OracleSession::afterConnect, this, &TFrmMDIChild::sessionConnected);
    } else {
        const WindowSessionHooks &hooks = WindowSessionHooks::of(session);
        connect(&hooks, &WindowSessionHooks::connected, this, &TFrmMDIChild::sessionConnected);
        connect(&hooks, &WindowSessionHooks::connectionLost, this, &TFrmMDIChild::sessionConnectionLost);
    }
    connect(&session, &OracleSession::afterDisconnect, this, [this] {
        m_listed->setSid(0);
        applyCaptions();
    });
    // The work to commit went with the lost connection (the failed call's error says so).
    connect(&session, &OracleSession::transactionLost, this, [this] { SetCanCommitRollback(false); });
    // A new server session after a loss: its number shows once the run that met the loss ends.
    connect(&session, &OracleSession::reconnected, this, &TFrmMDIChild::sessionConnected);
    // Nothing ran again: the failed call's own error is the one message.
    connect(&session, &OracleSession::lossRaised, this, [this] {
        m_connectionLossUnreported = false;
        SetStatusBarStatus(QString());
    });
}

void TFrmMDIChild::unwatchWindowSession(OracleSession &session)
{
    QObject::disconnect(&session, nullptr, this, nullptr);
    QObject::disconnect(&WindowSessionHooks::of(session), nullptr, this, nullptr);
}

std::shared_ptr<OracleSession> TFrmMDIChild::replaceOwnSession()
{
    if (!m_ownSession)
        return nullptr;
    std::shared_ptr<OracleSession> old = std::exchange(m_ownSession, std::make_shared<OracleSession>());
    unwatchWindowSession(*old);
    OraSession1 = m_ownSession.get();
    watchWindowSession(*OraSession1);
    SetSession(*OraSession1);
    m_listed->setSid(0);
    applyCaptions();
    updateIndicators();
    return old;
}

void TFrmMDIChild::SetSession(OracleSession &session)
{
    OraQuery1.setSession(&session);
}

void TFrmMDIChild::connectImmediately()
{
    CopySessionParams(mainSession(), *OraSession1);
    // A failed logon leaves a whole, usable window, as after a failed background connect.
    try {
        OraSession1->connect();
    } catch (const std::exception &error) {
        ShowErrorMsg(kConnectionError + errorMessage(error));
    }
}

void TFrmMDIChild::RunSecondThreadSessionConnect(WindowSessionHooks &hooks)
{
    FSessionConnected = false;
    m_logon = hooks.connectInBackground(mainSession());
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        backgroundConnectFinished(watcher->result());
    });
    watcher->setFuture(m_logon);
}

void TFrmMDIChild::backgroundConnectFinished(const QString &failure)
{
    FSessionConnected = true;
    if (m_connectWait)
        m_connectWait->quit();
    if (!failure.isEmpty())
        ShowErrorMsg(kConnectionError + failure);
}

void TFrmMDIChild::waitForBackgroundConnect()
{
    if (m_connectWait)
        throw SilentAbort(); // a second run while the first still waits
    if (FSessionConnected)
        return;
    QEventLoop loop;
    m_connectWait = &loop;
    const auto done = qScopeGuard([this] { m_connectWait = nullptr; });
    loop.exec();
}

void TFrmMDIChild::sessionConnected()
{
    m_listed->setSid(0);
    // A run's worker that logged it on (a test manager's new session) has its number read once the
    // run ends.
    PaintSID();
}

void TFrmMDIChild::readSidAfterRun()
{
    if (m_sidAfterRun)
        return;
    m_sidAfterRun = SessionRuns::instance().onRunEnded(this, [this](const OracleSession *session) {
        if (session != OraSession1 || SessionRuns::instance().isRunning(session))
            return;
        QObject::disconnect(std::exchange(m_sidAfterRun, {}));
        PaintSID();
    });
}

namespace {

const QString kConnectionLostNotice = QStringLiteral("Database session connection was lost. Reconnection and executing...");

} // namespace

void TFrmMDIChild::sessionConnectionLost()
{
    m_listed->setSid(0);
    applyCaptions();
    SetStatusBarStatus(kConnectionLostNotice);
    m_connectionLossUnreported = true;
}

QString TFrmMDIChild::withConnectionLossNotice(const QString &status)
{
    if (!std::exchange(m_connectionLossUnreported, false) || status == kConnectionLostNotice)
        return status;
    return kConnectionLostNotice + u' ' + status;
}

void TFrmMDIChild::ShowInMainWindow()
{
    // The window is whole now, so its own preferences apply.
    LoadPreferences();
    QMdiArea *area = FrmMain->mdiArea();
    QMdiSubWindow *subWindow = area->addSubWindow(this);
    if (area->subWindowList().size() == 1)
        subWindow->showMaximized();
    else
        subWindow->show();
    area->setActiveSubWindow(subWindow);
}

void TFrmMDIChild::StartExecution()
{
    CheckMainSessionConn_Abort();
    waitForBackgroundConnect();
    AbortWhenSessionBusy(OraSession1);
    SessionRestore::get().SaveBackupWindowsForRestoreBeforeExecute();
    SetCanExecute(false);
    SetCanBreak(true);
}

void TFrmMDIChild::notifyMainWindow()
{
    if (FrmMain)
        FrmMain->ChildStateChanged(this);
}

void TFrmMDIChild::SetCanExecute(bool value)
{
    if (value == FCanExecute)
        return;
    FCanExecute = value;
    m_listed->setCanExecute(value);
    notifyMainWindow();
    SetExecutonStatus(value ? etNoExecute : etExecuting);
}

void TFrmMDIChild::SetCanBreak(bool value)
{
    if (value == FCanBreak)
        return;
    FCanBreak = value;
    m_listed->setCanBreak(value);
    notifyMainWindow();
}

void TFrmMDIChild::SetCanCommitRollback(bool value)
{
    // An auto-committing session leaves nothing to commit.
    value = value && !OraSession1->autoCommit();
    // On a shared session the open transaction is every window's: this one is named with it.
    if (value && sharesSession())
        TransactionOwners::instance().noteWork(*OraSession1, *this);
    if (value == FCanCommitRollback && !sharesSession())
        return;
    FCanCommitRollback = value;
    notifyMainWindow();
}

bool TFrmMDIChild::CanCommitRollback() const
{
    if (sharesSession())
        return OraSession1->inTransaction() && !OraSession1->autoCommit();
    return FCanCommitRollback;
}

void TFrmMDIChild::SetNeedSave(bool value)
{
    if (value == FNeedSave)
        return;
    FNeedSave = value;
    updateIndicators();
    notifyMainWindow();
}

void TFrmMDIChild::SetNeedCompile(bool value)
{
    if (value == FNeedCompile)
        return;
    FNeedCompile = value;
    updateIndicators();
}

void TFrmMDIChild::SetExecutonStatus(TExecutingTypes et)
{
    if (!m_owned || et == m_executeStatus)
        return;
    m_executeStatus = et;
    updateIndicators();
}

void TFrmMDIChild::updateIndicators()
{
    const ColorfulPanelState state{m_executeStatus == etExecuting ? TColorfulPanelStateWj::cpsExecuting
                                                                  : TColorfulPanelStateWj::cpsBasic,
                                   FNeedSave, FNeedCompile};
    m_listed->setIndicator(state);
    if (PanelStatusbarExecutionIndicator) {
        PanelStatusbarExecutionIndicator->SetStateWj(state.StateWj);
        PanelStatusbarExecutionIndicator->SetNeedSave(state.NeedSave);
        PanelStatusbarExecutionIndicator->SetNeedCompile(state.NeedCompile);
    }
}

void TFrmMDIChild::StartFetchAllRecords()
{
    FetchAllRecordsStarted = true;
    FetchAllRecordsContinue = true;
    m_canExecuteBeforeFetchAll = FCanExecute;
    SetCanExecute(false);
    SetCanBreak(true);
}

void TFrmMDIChild::EndFetchAllRecords()
{
    FetchAllRecordsStarted = false;
    FetchAllRecordsContinue = false;
    SetCanBreak(false);
    SetCanExecute(m_canExecuteBeforeFetchAll);
}

void TFrmMDIChild::CreateStatusbarExecutionIndicator(QStatusBar &statusBar)
{
    auto *indicator = new TColorfulPanelWj(&statusBar);
    indicator->setObjectName(QStringLiteral("PanelStatusbarExecutionIndicator"));
    indicator->setFixedSize(18, 10);
    statusBar.addWidget(indicator);
    PanelStatusbarExecutionIndicator = indicator;
    updateIndicators();
}

QStatusBar *TFrmMDIChild::CreateWindowStatusBar()
{
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBarSQLWindow"));
    statusBar->setSizeGripEnabled(false);
    CreateStatusbarExecutionIndicator(*statusBar);
    layout()->addWidget(statusBar);
    return statusBar;
}

QLabel *TFrmMDIChild::AddStatusPanel(QStatusBar &statusBar, int width, int stretch)
{
    auto *label = new StatusPanel(&statusBar);
    label->setMinimumWidth(width);
    statusBar.addWidget(label, stretch);
    return label;
}

namespace {

class ErrorOnClick : public QObject
{
public:
    explicit ErrorOnClick(QLabel &panel) : QObject(&panel) { panel.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        ShowErrorFromStatusBar(static_cast<QLabel *>(watched)->text());
        return true;
    }
};

} // namespace

QLabel *TFrmMDIChild::AddStatusMessagePanel(QStatusBar &statusBar, int width)
{
    QLabel *panel = AddStatusPanel(statusBar, width, 1);
    panel->setObjectName(QStringLiteral("StatusPanel"));
    new ErrorOnClick(*panel);
    return panel;
}

void TFrmMDIChild::startExecutionClock()
{
    InsideTimerTimeSec = 0;
    TimerSQLExecute->start();
}

void TFrmMDIChild::stopExecutionClock()
{
    TimerSQLExecute->stop();
}

bool TFrmMDIChild::executionClockRunning() const
{
    return TimerSQLExecute->isActive();
}

void TFrmMDIChild::TimerSQLExecuteTimer()
{
    ++InsideTimerTimeSec;
    SetStatusBarTimer(InsideTimerTimeSec);
}

void TFrmMDIChild::SetPanelCaption(const QString &ANewCaption, bool AFileName)
{
    const PanelCaptions captions
        = MakePanelCaptions(PanelCaptionText(ANewCaption, AFileName), sWindowCaptionFull, sWindowCaptionShort);
    FPanelCaptionFull = captions.full;
    FPanelCaptionShort = captions.shortText;
    m_windowCaption = AFileName ? sWindowCaptionFull + ANewCaption : FPanelCaptionFull;
    applyCaptions();
}

void TFrmMDIChild::SetPanelCaptionAbsolute(const QString &caption)
{
    FPanelCaptionFull = caption;
    FPanelCaptionShort = caption;
    m_windowCaption = caption;
    applyCaptions();
}

void TFrmMDIChild::ResetPanelCaption()
{
    applyCaptions();
}

void TFrmMDIChild::applyCaptions()
{
    setWindowTitle(GetTitleSID() + m_windowCaption);
    const QString listPrefix = GetWindowPanelCaptionSID();
    m_listed->setCaptions(listPrefix + FPanelCaptionFull, listPrefix + FPanelCaptionShort, windowTitle());
}

QString TFrmMDIChild::GetTitleSID() const
{
    return SidCaptionPrefix(CurrentSID(), Preferences().boolean(QStringLiteral("CBShowSIDWindowTitle")));
}

QString TFrmMDIChild::GetWindowPanelCaptionSID() const
{
    return SidCaptionPrefix(CurrentSID(), Preferences().boolean(QStringLiteral("CBShowSIDWindowListCaption")));
}

void TFrmMDIChild::PaintSID()
{
    InitSID(*OraSession1);
    applyCaptions();
}

void TFrmMDIChild::LoadPreferences()
{
    m_completion->setDelay(Preferences().integer(QStringLiteral("SECodeAssistantDelay")));
    applyCaptions();
}

void TFrmMDIChild::UpdateSessionNLSOptions()
{
    if (OraSession1->isConnected())
        ::UpdateSessionNLSOptions(*OraSession1);
}

void TFrmMDIChild::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFrmMDIChild::FormCloseQuery()
{
    // ExecuteSQL is waiting for the background connect inside this window.
    if (m_connectWait)
        return false;
    // The close policy may take the run's question: never the open transaction's.
    if (m_ownCloseCheck && FCanBreak) {
        if (AskTerminateExecution())
            BreakSQL();
        return false;
    }
    return CloseSessionWhenCloseWindow();
}

bool TFrmMDIChild::othersOnSession() const
{
    if (!FrmMain)
        return false;
    const QList<TaskWindow *> windows = FrmMain->taskWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [this](TaskWindow *window) {
        return window->taskWidget() != this && window->windowSession() == OraSession1;
    });
}

QString TFrmMDIChild::whoseTransaction() const
{
    const QStringList whose = TransactionOwners::instance().captions(*OraSession1);
    return whose.isEmpty() ? windowTitle() : whose.join(QStringLiteral(", "));
}

bool TFrmMDIChild::CloseSessionWhenCloseWindow()
{
    // A logon still running is left to end on its own; an own session is then freed unused.
    if (!FSessionConnected)
        return true;
    OracleSession &session = *OraSession1;
    if (!session.isConnected())
        return true;
    TransactionOwners::instance().windowClosing(*this);
    // A shared transaction is every window's on the session: the last of them settles it, and the
    // main session's is settled at logoff and exit, for the main session outlives its windows.
    if (sharesSession() && (&session == &mainSession() || othersOnSession()))
        return true;
    // The own session is not logged on again only to be closed. A shared session keeps its rule:
    // the other windows still use it.
    WindowSessionHooks *ownHooks = m_ownSession ? &WindowSessionHooks::of(session) : nullptr;
    if (ownHooks)
        ownHooks->setReconnect(false);
    const auto keepOpen = [ownHooks] {
        if (ownHooks)
            ownHooks->setReconnect(true);
        return false;
    };
    // Another window's run on the shared session keeps Commit and Rollback off here: nothing to
    // settle, and no ping that would have to wait for the run. A session without open work as last
    // seen has nothing to settle either, and is not pinged (the Demo's lock may be another run's).
    if (session.inTransaction() && !SessionRuns::instance().isRunning(&session)) {
        try {
            session.ping();
        } catch (const SessionBusyError &) {
            // The Demo's lock, behind another session's run: the connection is taken as alive.
        } catch (const OracleError &) {
            return true; // the connection is gone, and with it any open work
        }
    }
    if (!settleOpenTransaction(session))
        return keepOpen();
    if (m_ownSession)
        session.disconnectAside();
    return true;
}

bool TFrmMDIChild::settleOpenTransaction(OracleSession &session)
{
    if (!SettleOpenTransaction(session, whoseTransaction()))
        return false;
    SetCanCommitRollback(false);
    return true;
}

void TFrmMDIChild::FormKeyDown(QKeyEvent &event)
{
    event.ignore();
    m_completion->FormKeyDown(event);
}

void TFrmMDIChild::FormMouseDown()
{
    m_completion->hideDropDown();
}

void TFrmMDIChild::GetAutoCompleteList()
{
    m_completion->GetAutoCompleteList();
}

void TFrmMDIChild::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(*event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void TFrmMDIChild::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
    m_completion->FormKeyUp(*event);
    if (!event->isAccepted())
        QWidget::keyReleaseEvent(event);
}

void TFrmMDIChild::mousePressEvent(QMouseEvent *event)
{
    FormMouseDown();
    QWidget::mousePressEvent(event);
}
