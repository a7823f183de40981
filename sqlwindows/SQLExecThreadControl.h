#pragma once

#include "sqlwindows/TSQLExecThread.h"

#include <QObject>
#include <functional>
#include <memory>

class SessionRunWait;
class QuerySelectResult;

// The window side of a statement worker: starts it on a result, keeps the event loop running (so
// Break, painting and other windows work) until the worker's completion event arrives, and
// completes the run in HandleThreadCompletion. At most one worker exists at a time; the result's
// session counts as running meanwhile (SessionRuns).
class SQLExecThreadControl : public QObject
{
    Q_OBJECT

public:
    explicit SQLExecThreadControl(QuerySelectResult &result, QObject *parent = nullptr);
    ~SQLExecThreadControl() override;

    // Marks the failing character of the editor; called with the error offset when it is known.
    std::function<void(int offset)> PaintErrorPosition;
    // Stops the window's execution clock.
    std::function<void()> StopTimer;

    // Runs the result's prepared statement on a worker and returns when it has been completed;
    // true when it succeeded. A second call while one runs returns false at once.
    bool Run();
    // Breaks the running statement and waits until its completion was handled.
    void BreakSQL();

    bool isRunning() const { return bool(SQLExecThread); }
    bool bExecOK = false;
    // The error text of the last run; " " for a failure without text, empty on success.
    QString ErrorMsg;

protected:
    bool event(QEvent *event) override;

private:
    void HandleThreadCompletion();

    QuerySelectResult &m_result;
    std::unique_ptr<TSQLExecThread> SQLExecThread;
    bool bDelSQLExecThread = false;
    SessionRunWait *m_wait = nullptr;
};
