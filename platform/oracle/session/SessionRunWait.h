#pragma once

#include <QEventLoop>
#include <QObject>

class OracleSession;

// The event loop a run's frame turns on the GUI thread while the run's worker works (a statement, a
// script, a call with Break), so that the program paints and answers meanwhile. The frame's marks on
// the session (its SessionRunScopes) end with the worker: when finish() comes while a loop opened
// above this one still runs (a dialog, another window's run, a wait), the frame cannot go on until
// that loop has returned, so its marks stop counting now (runEnded) and count again once exec()
// returns and the frame goes on.
class SessionRunWait : public QObject
{
    Q_OBJECT

public:
    explicit SessionRunWait(const OracleSession *session, QObject *parent = nullptr);

    // Turns the event loop until finish() (at once when it came already) or, given a time, until that
    // has passed; true when finish() came.
    bool exec(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int timeoutMs = -1);
    // The worker has ended. GUI thread.
    void finish();
    bool isFinished() const { return m_finished; }

private:
    const OracleSession *m_session;
    QEventLoop *m_loop = nullptr;
    int m_frameLevel = 0; // the event loop level of the frames that called exec()
    bool m_finished = false;
    bool m_suspended = false;
};
