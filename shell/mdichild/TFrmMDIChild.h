#pragma once

#include "core/preferences/ApplyPreferences.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/windowlist/ListedWindowState.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>

class CompletionDropDown;
class MemTable;
class QEventLoop;
class QLabel;
class QStatusBar;
class QTimer;
class TColorfulPanelWj;
class WindowSessionHooks;

enum TExecutingTypes { etNoExecute, etExecuting };

// How a window's session connects when the window is made: not at all, at once, or on a worker
// while the window is already usable.
enum TCreateFormTypeConnect { cftNone, cftImmediately, cftInSecondThread };

// Which session a new task window works on: the main session, the one dual session all windows
// share, or a session of its own.
enum class TSessionMode { Single, Dual, Multi };

// The session mode of the preferences; read once for each new window.
TSessionMode SessionModeFromPreferences();

// Which session a window kind takes: the one the session mode gives, the main session whatever the
// mode, or always a session of its own.
enum class TWindowSession { ByMode, Main, Own };

// The base of every task window: its Oracle session (chosen by the session mode when it is made,
// connected by the window kind's rule), the execution state that the main window's actions, the
// status-bar indicator and the window-list entry follow, the one-second execution clock, the
// captions, the close rules (a running script, an open transaction) and the small query services
// every window uses on its session.
//
// A window made without an owner is a hidden helper (a DDL generator): it is never shown, has no
// window-list entry, connects nothing and reads through the main session.
//
// Subclasses: give the constructor their connect rule, put their own queries on `OraSession1`, set
// the caption prefixes and run the execution clock while a run lasts. A window that runs something
// on Execute overrides ExecuteSQL, calls StartExecution first when its run starts and SetCanExecute(true)
// at the end of its construction; any other window does not offer Execute, and F8 does nothing there.
class TFrmMDIChild : public QWidget, public TaskWindow, public PreferenceWindow
{
    Q_OBJECT

public:
    TFrmMDIChild(const QString &caption, TCreateFormTypeConnect connectOnCreate, bool owned = true,
                 TWindowSession session = TWindowSession::ByMode);
    ~TFrmMDIChild() override;

    // The last step of making an owned window: reads its preferences, adds it to the main window's
    // area and activates it; the only window opens maximised.
    void ShowInMainWindow();

    bool isOwned() const { return m_owned; }
    TSessionMode sessionMode() const { return m_sessionMode; }
    TCreateFormTypeConnect ConnectOnCreateForm() const { return m_owned ? m_connectOnCreate : cftNone; }
    // Whether the window session is being connected on a worker.
    bool isConnecting() const { return !FSessionConnected; }
    // "Not logged on", or user + "@" + server of the logon the window was given.
    const QString &ConnectSctring() const { return m_connectString; }

    // TaskWindow
    QWidget *taskWidget() override { return this; }
    ListedWindowState &listedState() override { return *m_listed; }
    // Runs nothing: the window has no run of its own (windows that have one override it).
    void ExecuteSQL() override {}
    void BreakSQL() override {}
    OracleSession *windowSession() const override { return OraSession1; }
    bool CanExecute() const override { return FCanExecute; }
    bool CanBreak() const override { return FCanBreak; }
    // On a shared session (the main or the dual one), whether the session holds a transaction: it
    // is every window's there. Else whether this window's work opened one.
    bool CanCommitRollback() const override;
    // Whether this window's own work opened a transaction that may still be open.
    bool OwnWorkPending() const { return FCanCommitRollback; }
    void SetCanCommitRollback(bool value) override;
    bool NeedSave() const override { return FNeedSave; }
    bool HasOwnCloseCheck() const override { return m_ownCloseCheck; }
    void RemoveCloseCheck() override { m_ownCloseCheck = false; }
    void RestoreCloseCheck() override { m_ownCloseCheck = true; }

    // PreferenceWindow: the base applies the completion delay and the SID captions.
    void LoadPreferences() override;
    void UpdateSessionNLSOptions() override;

    // The window's status bar; the base shows nothing.
    virtual void SetStatusBarStatus(const QString & /*msg*/) {}
    // A status after the window's session lost its connection: the notice of the loss leads it once, so
    // that the error which follows the loss does not hide it.
    QString withConnectionLossNotice(const QString &status);
    virtual void SetStatusBarTimer(double /*execTimeInSec*/) {}

    // Execution state; each setter does nothing when the value stays.
    void SetCanExecute(bool value);
    void SetCanBreak(bool value);
    void SetNeedSave(bool value);
    bool NeedCompile() const { return FNeedCompile; }
    void SetNeedCompile(bool value);
    TExecutingTypes ExecuteStatus() const { return m_executeStatus; }
    // A result grid fetches all its rows: the window counts as executing until it ends.
    void StartFetchAllRecords();
    // Its end: Break off, and Execute as it was before.
    void EndFetchAllRecords();
    bool FetchAllRecordsStarted = false;
    bool FetchAllRecordsContinue = false;

    // Captions. The window caption and the entry captions are the kind's prefix and the text (a
    // file's name or the start of the window's text), behind "[SID] " while the preferences show it.
    void SetPanelCaption(const QString &ANewCaption, bool AFileName);
    void SetPanelCaptionAbsolute(const QString &caption) override;
    void ResetPanelCaption();
    QString GetTitleSID() const;
    QString GetWindowPanelCaptionSID() const;

    // The SID of the window session; 0 while not known.
    int CurrentSID() const { return m_listed->sid(); }
    // Reads the SID of `session` once, after the run that holds it; errors leave it unknown. A window
    // that runs nothing on its session (showsSessionNumber false) lists none.
    void InitSID(OracleSession &session);
    virtual bool showsSessionNumber() const { return true; }
    void PaintSID();

    // Query services on the window's query OraQuery1, closed before and after each call. Errors
    // reach the caller unless said otherwise.
    // Runs one statement on `session`, or on the window session.
    void ExecuteSQLCommand(const QString &cmd, OracleSession *session = nullptr);
    // The first column of the first row as text; empty without rows. The one-argument form runs on
    // the query's current session; the other on `session`, else the window session (the main
    // session for a window without owner), with parameters and macros set by name.
    QString SelectSQLText(const QString &sql);
    QString SelectSQLText(const QString &sql, const QStringList &paramsNames, const QVariantList &paramsValues,
                          OracleSession *session = nullptr, OracleQuery *query = nullptr);
    // The first column of every row, each after `addChars`, the first `addChars` left out.
    QString SelectSQLTextFull(const QString &sql, const QStringList &paramsNames, const QVariantList &paramsValues,
                              const QString &addChars, OracleQuery *query = nullptr);
    // The stored source of a program unit as a CREATE OR REPLACE script; empty when there is none.
    QString GetObjectScriptText(const QString &objectType, const QString &objectOwner, const QString &objectName,
                                const QString &objectDBLink);
    // Fills `errors` with the compile errors of an object (on `session` when given). For a trigger
    // the lines count from the trigger's DECLARE or BEGIN in `triggerText`, its text as the editor
    // shows it. An error while reading is shown and ends the action.
    void GetErrors(MemTable &errors, const QString &triggerText, const QString &objectType, const QString &objectOwner,
                   const QString &objectName, OracleSession *session);

    // Code assistance: the window's completion drop-down, the keys its editors did not consume and
    // a mouse press on the window or in an editor.
    CompletionDropDown &completion() const { return *m_completion; }
    void FormKeyDown(QKeyEvent &event);
    void FormMouseDown();
    void GetAutoCompleteList() override;

protected:
    // The common start of a window's run on Execute: the main session must be up (else a silent
    // end), a background connect is waited for, a run elsewhere on the session refuses it at once,
    // then Execute goes off and Break on.
    void StartExecution();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    // Returns once the window session's background connect has ended (at once when there is none);
    // a second wait while the first still waits ends its action silently.
    void waitForBackgroundConnect();

    // Puts the state indicator on the window's status bar.
    void CreateStatusbarExecutionIndicator(QStatusBar &statusBar);
    // Gives a window with its own session a fresh one, not yet connected, and hands back the old
    // one, which lives on with whoever still holds it (a call that has not come back). Null, and
    // nothing changes, for a window on the main or the dual session.
    std::shared_ptr<OracleSession> replaceOwnSession();
    // A share of the window's own session, for work that may outlive the window; null on the main or
    // the dual session, which outlive every window.
    std::shared_ptr<OracleSession> ownSessionShare() const { return m_ownSession; }
    // Binds what runs on the window session to `session`; windows with queries of their own add them.
    virtual void SetSession(OracleSession &session);

    // The window's status bar "StatusBarSQLWindow" below its other widgets, the state indicator first.
    QStatusBar *CreateWindowStatusBar();
    // A text panel added to the status bar, at least `width` pixels wide.
    static QLabel *AddStatusPanel(QStatusBar &statusBar, int width, int stretch = 0);
    // The status-message panel: a click on it shows an Oracle message it holds as an error.
    static QLabel *AddStatusMessagePanel(QStatusBar &statusBar, int width);

    // The execution clock: from 0, one tick a second to SetStatusBarTimer while a run lasts.
    void startExecutionClock();
    void stopExecutionClock();
    bool executionClockRunning() const;
    void TimerSQLExecuteTimer();
    int InsideTimerTimeSec = 0;
    // The executing state shown by the indicators, for a window whose run is no script of the base.
    void SetExecutonStatus(TExecutingTypes et);

    // Caption prefixes of the window kind, e.g. "SQL Window - " and "S - ".
    QString sWindowCaptionFull;
    QString sWindowCaptionShort;

private:
    OracleSession *GetSessionLincWithConnectionsModeParam();
    void SetConnectionsModeParams();
    void watchWindowSession(OracleSession &session);
    void unwatchWindowSession(OracleSession &session);
    void connectImmediately();
    void RunSecondThreadSessionConnect(WindowSessionHooks &hooks);
    void backgroundConnectFinished(const QString &failure);
    void sessionConnected();
    void sessionConnectionLost();
    bool FormCloseQuery();
    bool CloseSessionWhenCloseWindow();
    bool settleOpenTransaction(OracleSession &session);
    bool sharesSession() const { return !m_ownSession; }
    // Whether another task window works on this window's session.
    bool othersOnSession() const;
    // The captions of the windows whose work the window session's transaction holds; this window's
    // own when none is known.
    QString whoseTransaction() const;
    void updateIndicators();
    void applyCaptions();
    void notifyMainWindow();

    const bool m_owned;
    const TCreateFormTypeConnect m_connectOnCreate;
    // Reads the SID of the window session when the run that holds it has ended.
    void readSidAfterRun();
    QMetaObject::Connection m_sidAfterRun;
    const TSessionMode m_sessionMode;
    // The window's own session in multi-session mode; shared so that a background connect keeps it
    // alive when the window closes before the logon ends.
    std::shared_ptr<OracleSession> m_ownSession;

protected:
    // The window session: its own, the dual or the main session.
    OracleSession *OraSession1;
    // The window's service query on the window session.
    OracleQuery OraQuery1;
    // Background loads on the main session, whatever the session mode.
    OracleQuery OraQueryAsync;

private:
    ListedWindowState *m_listed;
    bool m_connectionLossUnreported = false;
    std::unique_ptr<CompletionDropDown> m_completion;
    QTimer *TimerSQLExecute;
    QPointer<TColorfulPanelWj> PanelStatusbarExecutionIndicator;
    QEventLoop *m_connectWait = nullptr;
    // The background logon of the window session (possibly another window's, joined).
    QFuture<QString> m_logon;

    bool FSessionConnected = true;
    bool FCanExecute = false;
    bool m_canExecuteBeforeFetchAll = false;
    bool FCanBreak = false;
    bool FCanCommitRollback = false;
    bool FNeedSave = false;
    bool FNeedCompile = false;
    bool m_ownCloseCheck = true;
    TExecutingTypes m_executeStatus = etNoExecute;
    QString m_connectString;

    // The caption without the SID prefix, and the entry captions.
    QString m_windowCaption;
    QString FPanelCaptionFull;
    QString FPanelCaptionShort;
};
