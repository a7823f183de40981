#pragma once

#include "platform/oracle/OracleAlerter.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QPointer>
#include <memory>

class AsyncTask;
class OracleSession;
class QComboBox;
class QPushButton;
class QToolButton;

// "Event Monitor": waits for DBMS_ALERT alerts or DBMS_PIPE messages and writes each one into the
// output as it arrives. It waits on a session no other window uses, so that no window stalls behind
// its waits: its own window session in multi-session mode, else a private logon like the main
// session's, made when watching starts and ended when it stops.
class TFrmEventMonitor : public TFrmMDIChildWithScript
{
    Q_OBJECT

public:
    TFrmEventMonitor();
    ~TFrmEventMonitor() override;

    SyntaxEditor *activeEditor() const override { return SMOutput; }
    void LoadPreferences() override;

    // Start while idle, Stop while watching.
    void bStartStopClick();
    bool isWatching() const { return bExecuting; }
    // Whether a private logon for the waits is being made.
    bool isConnecting() const;
    // The session the waits run on while watching.
    OracleSession *watchedSession() const;

    QComboBox *CBEventType;
    QComboBox *CBEventNames;
    QPushButton *bStartStop;
    QToolButton *tbSave;
    QToolButton *tbCopy;
    QToolButton *tbClear;
    SyntaxEditor *SMOutput;
    OracleAlerter OraAlerter1;

private:
    void start();
    void startWaiting();
    void stopWatching();
    void failStart(const QString &message);
    void eventArrived(const QString &name, const QString &message);
    void appendOutput(const QString &text);

    // Shared with its logon's worker, which a window closed meanwhile leaves to end on its own.
    std::shared_ptr<OracleSession> m_privateSession;
    QPointer<AsyncTask> m_connecting; // deletes itself when the logon has ended
    bool bExecuting = false;
};

// The "Event Monitor" window, shown in the main window.
TFrmEventMonitor *ShowEventMonitor();
