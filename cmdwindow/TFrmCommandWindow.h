#pragma once

#include "cmdwindow/CmdHost.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <memory>

class CmdScreen;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;
class TCmdEngine;
class TCmdExecThread;

// The console window: on its "Command" page the user types at the "SQL> " prompt and sees all output;
// its "Editor" page holds a script that runs into the console. The interpreter (TCmdEngine) runs each
// command, paste or script on a worker (TCmdExecThread); at most one run at a time.
class TFrmCommandWindow : public TFrmMDIChildWithScript, private CmdHost
{
    Q_OBJECT

public:
    explicit TFrmCommandWindow(bool owned = true);
    ~TFrmCommandWindow() override;

    SyntaxEditor *activeEditor() const override;
    // The Editor page's text is the window's script, never the console.
    SyntaxEditor *scriptEditor(int part) const override { return part == 0 ? SMSQLWin : nullptr; }

    // TaskWindow
    void ExecuteSQL() override;
    void BreakSQL() override;
    void LoadPreferences() override;
    void SetStatusBarStatus(const QString &msg) override;
    int GetSaveTextToFileFormatID() const override;

    // The console's line editing.
    void PressEnter();
    // The command after the last prompt; `LineCommandStart` gets the prompt's line.
    QString GetLastCommand(int &LineCommandStart) const;
    void DeleteToCurrentSQLCursor();
    void PasteFromClipboardToCmd();

    // Starts a run of the script; false when one is already running.
    bool RumCmdMain(const QString &script, bool manualEnterRun);
    bool isRunning() const { return bool(FCmdExecThread); }
    // Waits (with the event loop running) until the current run has ended.
    void waitForRun();

    SyntaxEditor &console() const { return *SMCmd; }
    SyntaxEditor &editor() const { return *SMSQLWin; }
    QTabWidget &pages() const { return *PCCmdWnd; }
    TCmdEngine &engine() const { return *FCmdEngine; }
    CmdScreen &screen() const { return *m_screen; }
    // The indicator caption's colour: black when the setting is on.
    bool indicatorOn(const QString &caption) const;
    void toggleIndicator(const QString &caption);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // CmdHost: each call is carried out on the GUI thread.
    ResolvedObject resolveObject(const QString &name) override;
    bool editText(QString &text) override;
    bool openObject(const QString &verb, const ResolvedObject &object) override;
    void connectSession(const ConnectParams &params) override;
    void disconnectSession() override;
    void settingsChanged() override;
    template<class Function>
    auto onGuiThread(Function function);

    void createLayout();
    void createStatusBar();
    bool consoleKey(QKeyEvent &event);
    void OnTerminateCmdExecThread();
    void CheckAndUpdateCommitRollback();
    // Recolours the indicators from the settings: all of them, or those a SET recolours.
    void updateIndicators(bool onlyThoseSetFollows);
    // F5: the console's selection or pending command, or the Editor page's text, in an explain-plan window.
    void explainCommand();
    void paintIndicator(int index);
    void afterScreenWrite();
    int pendingCommandLine() const;
    void runEditorText();

    SyntaxEditor *SMCmd;
    SyntaxEditor *SMSQLWin;
    QTabWidget *PCCmdWnd;
    QStatusBar *StatusBarSQLWindow;
    QLabel *m_statusPanel;
    QList<QLabel *> m_indicators;
    CmdScreen *m_screen;
    std::unique_ptr<TCmdEngine> FCmdEngine;
    std::unique_ptr<TCmdExecThread> FCmdExecThread;
    int m_runNumber = 0;
    QString m_scriptAfterRun; // a multi-line paste waiting for the run its pending command started
    // Opened behind another window's run on the shared session: the console takes no input until
    // that run has ended and the connection is shown.
    bool m_waitingForSession = false;
};
